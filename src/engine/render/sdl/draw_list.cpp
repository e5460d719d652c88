#include "engine/render/sdl/draw_list.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// FNV-1a over the fields that change what is painted.
class Hasher {
public:
    void bytes(const void* data, std::size_t size)
    {
        auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            m_value ^= p[i];
            m_value *= 1099511628211ull;
        }
    }
    void number(float v) { word(std::bit_cast<std::uint32_t>(v)); }
    void word(std::uint64_t v) { bytes(&v, sizeof v); }
    void color(Color c)
    {
        number(c.r);
        number(c.g);
        number(c.b);
        number(c.a);
    }
    void rect(Rect r)
    {
        number(r.x);
        number(r.y);
        number(r.width);
        number(r.height);
    }
    std::uint64_t value() const { return m_value; }

private:
    std::uint64_t m_value = 14695981039346656037ull;
};

} // namespace

std::uint64_t DrawList::signature() const
{
    Hasher h;
    h.number(screenSize.x);
    h.number(screenSize.y);
    h.color(background);
    h.word(commands.size());
    for (const auto& c : commands) {
        h.word(std::uint64_t(c.kind) | std::uint64_t(c.flipX) << 8 | std::uint64_t(c.flipY) << 9
               | std::uint64_t(c.clipped) << 10 | std::uint64_t(c.rightToLeft) << 11
               | std::uint64_t(std::uint32_t(c.pixelSize)) << 16);
        h.rect(c.rect);
        h.color(c.color);
        h.number(c.angle);
        h.number(c.align);
        h.word(std::uint64_t(reinterpret_cast<std::uintptr_t>(c.picture.get())));
        h.word(c.text.size());
        h.bytes(c.text.data(), c.text.size());
    }
    return h.value();
}

bool samePaint(const DrawCommand& a, const DrawCommand& b)
{
    return a.kind == b.kind && a.rect == b.rect && a.color == b.color && a.angle == b.angle && a.flipX == b.flipX
        && a.flipY == b.flipY && a.clipped == b.clipped && a.align == b.align && a.pixelSize == b.pixelSize
        && a.picture == b.picture && a.text == b.text && a.rightToLeft == b.rightToLeft;
}

namespace {

// Where a command may put pixels: glyphs reach past their line box and every edge is
// rounded, so the box grows a little.
Rect reach(const DrawCommand& c)
{
    Rect r = c.rect;
    if (c.angle != 0) {
        float radius = std::hypot(r.width, r.height) / 2;
        Vec2 centre = r.center();
        r = {centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
    }
    float pad = c.kind == DrawCommand::Kind::Text ? 2 + r.height * 0.5f : 2;
    return {r.x - pad, r.y - pad, r.width + 2 * pad, r.height + 2 * pad};
}

Rect unite(Rect a, Rect b)
{
    if (a.width <= 0 || a.height <= 0)
        return b;
    float left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    float right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

} // namespace

Rect changedArea(const DrawList& before, const DrawList& after)
{
    Rect all {0, 0, after.screenSize.x, after.screenSize.y};
    if (before.screenSize != after.screenSize || before.background != after.background)
        return all;
    const auto& a = before.commands;
    const auto& b = after.commands;
    std::size_t shorter = std::min(a.size(), b.size());
    std::size_t head = 0;
    while (head < shorter && samePaint(a[head], b[head]))
        ++head;
    std::size_t tail = 0;
    while (tail < shorter - head && samePaint(a[a.size() - 1 - tail], b[b.size() - 1 - tail]))
        ++tail;
    Rect changed;
    for (const auto* list : {&a, &b})
        for (std::size_t i = head; i + tail < list->size(); ++i) {
            const DrawCommand& c = (*list)[i];
            if (c.kind == DrawCommand::Kind::Clip)
                return all;
            changed = unite(changed, reach(c));
        }
    if (changed.width <= 0 || changed.height <= 0)
        return {};
    changed = changed.intersect(all);
    float left = std::floor(changed.x), top = std::floor(changed.y);
    return {left, top, std::ceil(changed.x + changed.width) - left, std::ceil(changed.y + changed.height) - top};
}

} // namespace engine
