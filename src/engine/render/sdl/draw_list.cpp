#include "engine/render/sdl/draw_list.h"

#include <algorithm>
#include <array>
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
        h.word(std::uint64_t(c.kind) | std::uint64_t(c.flipX) << 8 | std::uint64_t(c.flipY) << 9 |
               std::uint64_t(c.clipped) << 10 | std::uint64_t(c.rightToLeft) << 11 |
               std::uint64_t(std::uint32_t(c.pixelSize)) << 16);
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
    return a.kind == b.kind && a.rect == b.rect && a.color == b.color && a.angle == b.angle && a.flipX == b.flipX &&
        a.flipY == b.flipY && a.clipped == b.clipped && a.align == b.align && a.pixelSize == b.pixelSize &&
        a.picture == b.picture && a.text == b.text && a.rightToLeft == b.rightToLeft;
}

namespace {

// Neighbours closer than this are painted and presented as one rectangle: a handful
// of pixels painted twice cost less than another pass over the commands and another
// rectangle sent to the display.
constexpr float kMergeGap = 8;
// Past this many separate rectangles one pass over their bounds is cheaper.
constexpr std::size_t kMaxAreas = 48;

int channel8(float v) { return int(std::lround(clamp01(v) * 255)); }

bool sameChannels(Color a, Color b)
{
    return channel8(a.r) == channel8(b.r) && channel8(a.g) == channel8(b.g) && channel8(a.b) == channel8(b.b) &&
        channel8(a.a) == channel8(b.a);
}

// The whole pixels an unturned rectangle covers, as the painter snaps it.
bool sameSnapped(Rect a, Rect b)
{
    auto edges = [](Rect r) {
        return std::array<float, 4> {std::round(r.x), std::round(r.y), std::round(r.x + r.width),
                                     std::round(r.y + r.height)};
    };
    return edges(a) == edges(b);
}

// How far any corner of a turned rectangle moves from `a` to `b`, in pixels.
float cornerShift(const DrawCommand& a, const DrawCommand& b)
{
    constexpr float kRadiansPerDegree = 3.14159265f / 180;
    Vec2 ca = a.rect.center(), cb = b.rect.center();
    float radius = std::max(std::hypot(a.rect.width, a.rect.height), std::hypot(b.rect.width, b.rect.height)) / 2;
    return std::hypot(ca.x - cb.x, ca.y - cb.y) +
        std::max(std::fabs(a.rect.width - b.rect.width), std::fabs(a.rect.height - b.rect.height)) / 2 +
        radius * std::fabs(a.angle - b.angle) * kRadiansPerDegree;
}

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
    float left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    float right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

bool near(Rect a, Rect b)
{
    return a.x - kMergeGap < b.x + b.width && b.x - kMergeGap < a.x + a.width && a.y - kMergeGap < b.y + b.height &&
        b.y - kMergeGap < a.y + a.height;
}

bool overlaps(Rect a, Rect b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

Rect wholePixels(Rect r)
{
    float left = std::floor(r.x), top = std::floor(r.y);
    return {left, top, std::ceil(r.x + r.width) - left, std::ceil(r.y + r.height) - top};
}

// Merges rectangles that overlap or lie close until none do; merging can bring a
// union near another, so it repeats until nothing changes.
void mergeClose(std::vector<Rect>& areas)
{
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < areas.size(); ++i)
            for (std::size_t j = i + 1; j < areas.size();) {
                if (near(areas[i], areas[j])) {
                    areas[i] = unite(areas[i], areas[j]);
                    areas[j] = areas.back();
                    areas.pop_back();
                    merged = true;
                } else {
                    ++j;
                }
            }
    }
}

} // namespace

bool paintsAlike(const DrawCommand& a, const DrawCommand& b)
{
    if (a.kind != b.kind || a.flipX != b.flipX || a.flipY != b.flipY || a.clipped != b.clipped || a.align != b.align ||
        a.pixelSize != b.pixelSize || a.picture != b.picture || a.text != b.text || !sameChannels(a.color, b.color))
        return false;
    if (a.angle == 0 && b.angle == 0) {
        // Text is placed by its anchor, not snapped edges: only the same place is alike.
        if (a.kind == DrawCommand::Kind::Text)
            return a.rect == b.rect;
        if (a.kind == DrawCommand::Kind::Clip)
            return wholePixels(a.rect) == wholePixels(b.rect);
        return sameSnapped(a.rect, b.rect);
    }
    return cornerShift(a, b) < 0.5f;
}

std::vector<Rect> changedAreas(const DrawList& shown, DrawList& next) { return findChanges(shown, next, false).areas; }

Changes findChanges(const DrawList& shown, DrawList& next, bool holdDecorations)
{
    Rect all {0, 0, next.screenSize.x, next.screenSize.y};
    const Changes whole {{all}, false};
    if (shown.screenSize != next.screenSize || shown.background != next.background)
        return whole;
    const auto& a = shown.commands;
    auto& b = next.commands;
    std::size_t shorter = std::min(a.size(), b.size());
    std::size_t head = 0;
    while (head < shorter && paintsAlike(a[head], b[head]))
        ++head;
    std::size_t tail = 0;
    while (tail < shorter - head && paintsAlike(a[a.size() - 1 - tail], b[b.size() - 1 - tail]))
        ++tail;

    std::vector<Rect> areas;
    bool onlyDecorations = true;
    // `changed`: the command itself changed, rather than being painted with a neighbour.
    auto add = [&](const DrawCommand& c, bool changed = true) {
        if (changed && !c.decoration)
            onlyDecorations = false;
        Rect r = reach(c).intersect(all);
        if (r.width > 0 && r.height > 0)
            areas.push_back(wholePixels(r));
    };
    // Commands that moved by less than a pixel, as (index in `shown`, index in `next`).
    std::vector<std::pair<std::size_t, std::size_t>> drifted;
    // (Clips that are alike cut the same whole pixels: nothing drifts there.)
    auto compare = [&](std::size_t i, std::size_t j) {
        if (a[i].kind != DrawCommand::Kind::Clip && !samePaint(a[i], b[j]))
            drifted.emplace_back(i, j);
    };
    for (std::size_t i = 0; i < head; ++i)
        compare(i, i);
    for (std::size_t t = 0; t < tail; ++t)
        compare(a.size() - 1 - t, b.size() - 1 - t);
    std::size_t middleA = a.size() - tail - head, middleB = b.size() - tail - head;
    if (middleA == middleB) {
        // The same commands in the same order: a pixel that no changed command covers
        // is painted by the same sequence of commands, so it is the same.
        for (std::size_t i = head; i < head + middleA; ++i) {
            if (paintsAlike(a[i], b[i])) {
                compare(i, i);
                continue;
            }
            if (a[i].kind == DrawCommand::Kind::Clip || b[i].kind == DrawCommand::Kind::Clip)
                return whole;
            if (holdDecorations && a[i].decoration && b[i].decoration) {
                drifted.emplace_back(i, i);
                continue;
            }
            add(a[i]);
            add(b[i]);
        }
    } else {
        for (std::size_t i = head; i < head + middleA; ++i)
            if (a[i].kind == DrawCommand::Kind::Clip)
                return whole;
            else
                add(a[i]);
        for (std::size_t i = head; i < head + middleB; ++i)
            if (b[i].kind == DrawCommand::Kind::Clip)
                return whole;
            else
                add(b[i]);
    }

    // A drifted command partly inside a painted rectangle is painted whole, or its two
    // halves would show two places; that rectangle may reach further drifted ones.
    std::vector<bool> painted(drifted.size(), false);
    for (bool grew = true; grew;) {
        mergeClose(areas);
        if (areas.size() > kMaxAreas) {
            Rect bounds = areas.front();
            for (const Rect& r : areas)
                bounds = unite(bounds, r);
            areas = {bounds};
        }
        grew = false;
        for (std::size_t k = 0; k < drifted.size(); ++k) {
            if (painted[k])
                continue;
            const DrawCommand& from = a[drifted[k].first];
            const DrawCommand& to = b[drifted[k].second];
            Rect reachFrom = reach(from), reachTo = reach(to);
            bool touched = std::any_of(areas.begin(), areas.end(),
                                       [&](const Rect& r) { return overlaps(r, reachFrom) || overlaps(r, reachTo); });
            if (!touched)
                continue;
            painted[k] = true;
            add(from, false);
            add(to, false);
            grew = true;
        }
    }
    for (std::size_t k = 0; k < drifted.size(); ++k)
        if (!painted[k])
            b[drifted[k].second] = a[drifted[k].first];
    return {std::move(areas), onlyDecorations};
}

long long pixelCount(const std::vector<Rect>& areas)
{
    long long count = 0;
    for (const Rect& r : areas)
        count += (long long)(r.width) * (long long)(r.height);
    return count;
}

} // namespace engine
