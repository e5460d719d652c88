#include "engine/render/sdl/draw_list.h"

#include <bit>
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
               | std::uint64_t(c.clipped) << 10 | std::uint64_t(std::uint32_t(c.pixelSize)) << 16);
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

} // namespace engine
