/*
 * Paints pictures in memory as rows of RGBA bytes with straight alpha. Shapes and text work out
 * how much of a pixel they cover and hand that to blend, which clips to the picture and mixes the
 * colour in; the vignette instead scales the stored bytes directly. Calls take effect at once, so
 * later ones lie on top. Text also needs a FontSet, which opens a font face per size on first use,
 * while one lock shared by the sets guards the font library.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include <SDL.h>
#include <SDL_ttf.h>

#ifndef NOVEL_CONTENT_FONT
// Used only when the build does not name a font itself.
#define NOVEL_CONTENT_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace novel::content {

std::string contentFontPath() { return NOVEL_CONTENT_FONT; }

// Alpha is mixed like the colours, and results are rounded: 10 to 20 at t = 0.25 is 12.5, stored
// as 13. Keep t within 0..1, as nothing clamps the value before it becomes a byte.
Colour mix(Colour a, Colour b, float t)
{
    auto lerp = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(
            std::lround(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t));
    };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

namespace {
// The font library is shared by every thread: opening and closing faces must not overlap.
std::mutex& fontLock()
{
    // A static inside the function is created on first use, and the language makes that happen
    // once even when threads race for it.
    static std::mutex lock;
    return lock;
}
} // namespace

FontSet::FontSet(std::string path) : m_path(std::move(path))
{
    const std::lock_guard<std::mutex> guard(fontLock());
    // The lock makes the check and the start one step, so two sets built at once do not both start
    // the library.
    if (!TTF_WasInit() && TTF_Init() != 0)
        throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
}

// Closes this set's faces but leaves the library running, since other sets may still be using it.
FontSet::~FontSet()
{
    const std::lock_guard<std::mutex> guard(fontLock());
    for (auto& [size, font] : m_fonts)
        TTF_CloseFont(font);
}

// Returns a face the set keeps and closes itself; callers must not close it. The lock covers the
// library but not the lookup in m_fonts, so a set belongs to one thread at a time. A failed open
// throws and stores nothing, so a later call tries again.
_TTF_Font* FontSet::at(int size)
{
    auto it = m_fonts.find(size);
    if (it != m_fonts.end())
        return it->second;
    const std::lock_guard<std::mutex> guard(fontLock());
    TTF_Font* font = TTF_OpenFont(m_path.c_str(), size);
    if (!font)
        throw std::runtime_error(m_path + ": cannot open font: " + TTF_GetError());
    m_fonts[size] = font;
    return font;
}

Canvas::Canvas(int width, int height, Colour fill)
    : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
{
    for (std::size_t i = 0; i < m_pixels.size(); i += 4) {
        m_pixels[i] = fill.r;
        m_pixels[i + 1] = fill.g;
        m_pixels[i + 2] = fill.b;
        m_pixels[i + 3] = fill.a;
    }
}

// Drops alpha without blending it over a background, so a see-through pixel keeps its stored
// colour.
std::vector<std::uint8_t> Canvas::rgb() const
{
    std::vector<std::uint8_t> out;
    out.reserve(m_pixels.size() / 4 * 3);
    for (std::size_t i = 0; i < m_pixels.size(); i += 4)
        out.insert(out.end(), {m_pixels[i], m_pixels[i + 1], m_pixels[i + 2]});
    return out;
}

// Source-over blending with straight alpha, integer results.
void Canvas::blend(int x, int y, Colour c, float coverage)
{
    // Shapes may reach past the edges because of this test, which also keeps the index below
    // within the buffer.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || coverage <= 0.0f)
        return;
    std::uint8_t* p =
        &m_pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4];
    // Coverage scales the colour's own alpha. White with alpha 128 over opaque black: sa is 0.502,
    // da and oa are 1, and each channel becomes 255 * 0.502 = 128.
    const float sa = static_cast<float>(c.a) / 255.0f * std::min(coverage, 1.0f);
    const float da = static_cast<float>(p[3]) / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    // Both source and target are fully transparent; going on would divide by zero.
    if (oa <= 0.0f)
        return;
    // Dividing by the resulting alpha keeps the stored colour straight. Over an empty pixel da is
    // 0 and oa equals sa, so the source colour comes out unchanged and only the alpha is low.
    auto channel = [&](std::uint8_t s, std::uint8_t d) {
        const float v = (static_cast<float>(s) * sa + static_cast<float>(d) * da * (1.0f - sa)) / oa;
        return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    };
    p[0] = channel(c.r, p[0]);
    p[1] = channel(c.g, p[1]);
    p[2] = channel(c.b, p[2]);
    p[3] = static_cast<std::uint8_t>(std::clamp(std::lround(oa * 255.0f), 0L, 255L));
}

// Blends over what is there, so see-through colours tint the picture. Dividing by height - 1 makes
// the last row exactly the bottom colour; a picture one row high takes the top colour.
void Canvas::verticalGradient(Colour top, Colour bottom)
{
    for (int y = 0; y < m_height; ++y) {
        const Colour c =
            mix(top, bottom, m_height > 1 ? static_cast<float>(y) / static_cast<float>(m_height - 1) : 0.0f);
        for (int x = 0; x < m_width; ++x)
            blend(x, y, c, 1.0f);
    }
}

// The loops are clipped to the picture, and a zero or negative size draws nothing.
void Canvas::rect(int x, int y, int w, int h, Colour c)
{
    for (int yy = std::max(0, y); yy < std::min(m_height, y + h); ++yy)
        for (int xx = std::max(0, x); xx < std::min(m_width, x + w); ++xx)
            blend(xx, yy, c, 1.0f);
}

// Both radii must be above zero, as they are divisors. The box is one pixel wider on each side to
// make room for the soft edge.
void Canvas::ellipse(float cx, float cy, float rx, float ry, Colour c)
{
    const int x0 = static_cast<int>(std::floor(cx - rx - 1)), x1 = static_cast<int>(std::ceil(cx + rx + 1));
    const int y0 = static_cast<int>(std::floor(cy - ry - 1)), y1 = static_cast<int>(std::ceil(cy + ry + 1));
    for (int y = std::max(0, y0); y <= std::min(m_height - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(m_width - 1, x1); ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - cx) / rx;
            const float dy = (static_cast<float>(y) + 0.5f - cy) / ry;
            // 1 on the rim, less inside. Times the smaller radius, the distance to the rim is
            // roughly in pixels: with both radii 10, a pixel centre 9.5 away is fully covered, one
            // at 10 half and one at 10.5 not at all.
            const float d = std::sqrt(dx * dx + dy * dy);
            // About one pixel of soft edge.
            const float edge = (1.0f - d) * std::min(rx, ry);
            blend(x, y, c, std::clamp(edge + 0.5f, 0.0f, 1.0f));
        }
}

void Canvas::roundedRect(float x, float y, float w, float h, float radius, Colour c)
{
    const int x0 = static_cast<int>(x), x1 = static_cast<int>(x + w);
    const int y0 = static_cast<int>(y), y1 = static_cast<int>(y + h);
    for (int yy = std::max(0, y0); yy < std::min(m_height, y1); ++yy)
        for (int xx = std::max(0, x0); xx < std::min(m_width, x1); ++xx) {
            const float px = static_cast<float>(xx) + 0.5f, py = static_cast<float>(yy) + 0.5f;
            // qx and qy tell how far the pixel lies beyond the inner box that is smaller by the
            // radius on each side. Both are 0 in the middle and both are positive only in the
            // corners, where d becomes the distance to the corner's centre. A radius of at least
            // 0.5 keeps the middle fully covered.
            const float qx = std::max({x + radius - px, px - (x + w - radius), 0.0f});
            const float qy = std::max({y + radius - py, py - (y + h - radius), 0.0f});
            const float d = std::sqrt(qx * qx + qy * qy);
            blend(xx, yy, c, std::clamp(radius - d + 0.5f, 0.0f, 1.0f));
        }
}

// Only the slanted sides are softened; top and bottom fall on whole rows.
void Canvas::trapezoid(float cx, float top, float bottom, float topWidth, float bottomWidth, Colour c)
{
    for (int y = std::max(0, static_cast<int>(top)); y < std::min(m_height, static_cast<int>(bottom)); ++y) {
        // The lower limit of 1 avoids dividing by zero for a flat shape. From width 20 to 40 over
        // rows 0 to 10, row 5 has t = 0.5, so half is 15.
        const float t = (static_cast<float>(y) - top) / std::max(1.0f, bottom - top);
        const float half = (topWidth + (bottomWidth - topWidth) * t) * 0.5f;
        for (int x = std::max(0, static_cast<int>(cx - half - 1));
             x <= std::min(m_width - 1, static_cast<int>(cx + half + 1)); ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            blend(x, y, c, std::clamp(half - std::abs(px - cx) + 0.5f, 0.0f, 1.0f));
        }
    }
}

// Fills by the even-odd rule: on each sub-row the outline's crossings are sorted and the spans
// between pairs are filled, so an area enclosed twice stays empty. The last point joins the first
// by itself.
void Canvas::polygon(const std::vector<std::pair<float, float>>& points, Colour c)
{
    if (points.size() < 3)
        return;
    float top = points[0].second, bottom = top;
    for (const auto& [x, y] : points) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // Four sub-rows per pixel row give a soft vertical edge; the horizontal edge is
    // softened by the fractional ends of each span.
    constexpr int kRows = 4;
    // Cover is summed over the sub-rows and blended once per pixel. Blending each sub-row
    // separately would leave a fully covered pixel slightly see-through.
    std::vector<float> cover(static_cast<std::size_t>(m_width));
    std::vector<float> crossings;
    for (int y = std::max(0, static_cast<int>(top)); y <= std::min(m_height - 1, static_cast<int>(bottom)); ++y) {
        std::fill(cover.begin(), cover.end(), 0.0f);
        int xmin = m_width, xmax = -1;
        for (int sub = 0; sub < kRows; ++sub) {
            const float sy = static_cast<float>(y) + (static_cast<float>(sub) + 0.5f) / kRows;
            crossings.clear();
            for (std::size_t i = 0; i < points.size(); ++i) {
                const auto [ax, ay] = points[i];
                const auto [bx, by] = points[(i + 1) % points.size()];
                // One end counts and the other does not, so a corner shared by two edges is not
                // counted twice. Level edges never pass, which also keeps by - ay from being zero
                // below.
                if ((ay <= sy && by > sy) || (by <= sy && ay > sy))
                    crossings.push_back(ax + (sy - ay) / (by - ay) * (bx - ax));
            }
            std::sort(crossings.begin(), crossings.end());
            for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
                const float a = std::max(0.0f, crossings[i]),
                            b = std::min(static_cast<float>(m_width), crossings[i + 1]);
                for (int x = static_cast<int>(a); x < static_cast<int>(std::ceil(b)) && x < m_width; ++x) {
                    // The part of pixel x inside the span. A span from 2.25 to 4 adds 0.75 / 4 to
                    // pixel 2 and 1 / 4 to pixel 3; after four such sub-rows they hold 0.75 and 1.
                    const float left = std::max(a, static_cast<float>(x)),
                                right = std::min(b, static_cast<float>(x + 1));
                    if (right > left)
                        cover[static_cast<std::size_t>(x)] += (right - left) / kRows;
                    xmin = std::min(xmin, x);
                    xmax = std::max(xmax, x);
                }
            }
        }
        // If no span touched the row, xmin is still m_width and xmax -1, and nothing is drawn.
        for (int x = std::max(0, xmin); x <= xmax; ++x)
            blend(x, y, c, cover[static_cast<std::size_t>(x)]);
    }
}

void Canvas::glow(float cx, float cy, float radius, Colour c)
{
    const int x0 = static_cast<int>(cx - radius), x1 = static_cast<int>(cx + radius);
    const int y0 = static_cast<int>(cy - radius), y1 = static_cast<int>(cy + radius);
    for (int y = std::max(0, y0); y <= std::min(m_height - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(m_width - 1, x1); ++x) {
            const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
            // 1 at the centre and 0 at the radius. Squaring it makes the light fall off quickly:
            // halfway out, coverage is 0.25.
            const float t = 1.0f - std::sqrt(dx * dx + dy * dy) / radius;
            if (t > 0)
                blend(x, y, c, t * t);
        }
}

void Canvas::line(float x0, float y0, float x1, float y1, float width, Colour c)
{
    const float length = std::hypot(x1 - x0, y1 - y0);
    if (length <= 0)
        return;
    // Half the width, at right angles to the line. From (0, 0) to (10, 0) with width 4 this is (0,
    // 2), so the strip spans y from -2 to 2 and ends flat at both points.
    const float nx = -(y1 - y0) / length * width * 0.5f, ny = (x1 - x0) / length * width * 0.5f;
    polygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c);
}

void Canvas::vignette(float strength)
{
    const float cx = static_cast<float>(m_width) * 0.5f, cy = static_cast<float>(m_height) * 0.5f;
    // The distance from centre to corner, so d is 1 in the corners.
    const float reach = std::hypot(cx, cy);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const float d = std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy) / reach;
            // Nothing darkens within 0.45 of that distance. In a corner k is 1 - strength * 0.55 *
            // 1.8, about 0.5 for a strength of 0.5. Alpha is left alone.
            const float k = 1.0f - strength * std::max(0.0f, d - 0.45f) * 1.8f;
            std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                                         static_cast<std::size_t>(x)) *
                                        4];
            for (int i = 0; i < 3; ++i)
                p[i] = static_cast<std::uint8_t>(static_cast<float>(p[i]) * std::clamp(k, 0.0f, 1.0f));
        }
}

// y is the top of the rendered text; x is its left edge, centre or right edge, depending on align.
void Canvas::text(FontSet& fonts, std::string_view text, int size, int x, int y, Colour c, Align align)
{
    if (text.empty())
        return;
    // A string_view need not end in a zero byte, which SDL_ttf relies on.
    const std::string copy(text);
    // Rendered fully opaque, so the surface's alpha is glyph coverage alone; the colour's own
    // alpha comes in once, at the blend.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(fonts.at(size), copy.c_str(), SDL_Color {c.r, c.g, c.b, 255});
    if (!rendered)
        throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
    // This format puts the bytes in the order r, g, b, a on any machine, as the loop below reads
    // them. The first surface is freed before the check, so a failed conversion does not leak it.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!surface)
        throw std::runtime_error(std::string("SDL: ") + SDL_GetError());
    const int left = align == Align::Left ? x : align == Align::Centre ? x - surface->w / 2 : x - surface->w;
    SDL_LockSurface(surface);
    for (int row = 0; row < surface->h; ++row) {
        // Rows may be padded, so they are stepped by pitch and not by width times 4.
        const auto* line = static_cast<const std::uint8_t*>(surface->pixels) + row * surface->pitch;
        for (int col = 0; col < surface->w; ++col) {
            const std::uint8_t* p = line + col * 4;
            if (p[3] == 0)
                continue;
            blend(left + col, y + row, Colour {p[0], p[1], p[2], c.a}, static_cast<float>(p[3]) / 255.0f);
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
}

void Canvas::label(FontSet& fonts, std::string_view text, int size, int x, int y, Align align)
{
    if (text.empty())
        return;
    int w = 0, h = 0;
    const std::string copy(text);
    TTF_SizeUTF8(fonts.at(size), copy.c_str(), &w, &h);
    const int left = align == Align::Left ? x : align == Align::Centre ? x - w / 2 : x - w;
    // The margin grows with the text: size 20 gives 7 pixels at each side and 3.5 above and below.
    const float pad = static_cast<float>(size) * 0.35f;
    roundedRect(static_cast<float>(left) - pad, static_cast<float>(y) - pad * 0.5f, static_cast<float>(w) + 2 * pad,
                static_cast<float>(h) + pad, pad, Colour {20, 20, 30, 170});
    // Drawn after the box so that it lies on top. left already includes the alignment, so
    // Align::Left keeps it from being applied twice.
    this->text(fonts, text, size, left, y, Colour {255, 255, 255, 255}, Align::Left);
}

} // namespace novel::content
