#include "scenery_layers.h"

#include <algorithm>
#include <cmath>

namespace novel::content::layers {

Colour shade(Colour c, float k)
{
    auto f = [k](std::uint8_t v) {
        return static_cast<std::uint8_t>(std::clamp(static_cast<float>(v) * k, 0.0f, 255.0f));
    };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

Colour alpha(Colour c, std::uint8_t a) { return {c.r, c.g, c.b, a}; }

// --- layers ----------------------------------------------------------------------------

void sky(Canvas& c, Colour zenith, Colour middle, Colour horizon, float horizonY)
{
    for (int y = 0; y < c.height(); ++y) {
        const float t = std::min(1.0f, static_cast<float>(y) / horizonY);
        const Colour col = t < 0.6f ? mix(zenith, middle, t / 0.6f) : mix(middle, horizon, (t - 0.6f) / 0.4f);
        c.rect(0, y, c.width(), 1, col);
    }
}

void stars(Canvas& c, std::uint32_t seed, int count, float maxY)
{
    Dice d {seed};
    for (int i = 0; i < count; ++i) {
        const float x = d.next() * static_cast<float>(c.width()), y = d.next() * maxY;
        const float r = 0.8f + d.next() * d.next() * 2.6f;
        c.ellipse(x, y, r, r, {255, 250, 230, static_cast<std::uint8_t>(110 + d.next() * 140)});
        if (r > 2.6f)
            c.glow(x, y, r * 5, {200, 210, 255, 60});
    }
}

void clouds(Canvas& c, std::uint32_t seed, int count, float top, float bottom, Colour lit, Colour dark)
{
    Dice d {seed};
    for (int i = 0; i < count; ++i) {
        const float x = d.next() * static_cast<float>(c.width()), y = d.between(top, bottom);
        const float w = d.between(160, 420);
        for (int k = 0; k < 6; ++k) {
            const float px = x + (static_cast<float>(k) - 2.5f) * w * 0.18f, r = w * d.between(0.10f, 0.2f);
            c.ellipse(px, y + r * 0.25f, r * 1.4f, r * 0.7f, dark);
            c.ellipse(px, y, r * 1.3f, r * 0.6f, lit);
        }
    }
}

void hills(Canvas& c, std::uint32_t seed, float base, float low, float high, Colour col)
{
    Dice d {seed};
    Points p {{0, static_cast<float>(c.height())}};
    const float w = static_cast<float>(c.width());
    float y = d.between(low, high);
    for (float x = 0; x <= w + 60; x += 60) {
        y = std::clamp(y + d.between(-40, 40), high, low);
        p.emplace_back(x, y);
    }
    p.emplace_back(w, static_cast<float>(c.height()));
    (void)base;
    c.polygon(p, col);
}

void sea(Canvas& c, float top, Colour far, Colour near, Colour glitter, std::uint32_t seed, float glitterX)
{
    const int h = c.height();
    for (int y = static_cast<int>(top); y < h; ++y) {
        const float t = (static_cast<float>(y) - top) / std::max(1.0f, static_cast<float>(h) - top);
        c.rect(0, y, c.width(), 1, mix(far, near, std::sqrt(t)));
    }
    Dice d {seed};
    for (int i = 0; i < 160; ++i) {
        const float t = d.next();
        const float y = top + 4 + t * t * (static_cast<float>(h) - top);
        const float x =
            glitterX >= 0 ? glitterX + d.between(-1, 1) * (40 + 260 * t) : d.next() * static_cast<float>(c.width());
        const float len = 12 + 60 * t;
        c.roundedRect(x - len / 2, y, len, 1.5f + 3 * t, 1,
                      alpha(glitter, static_cast<std::uint8_t>(60 + 120 * d.next())));
    }
}

void rain(Canvas& c, std::uint32_t seed, int count, Colour col)
{
    Dice d {seed};
    for (int i = 0; i < count; ++i) {
        const float x = d.next() * static_cast<float>(c.width()) * 1.1f, y = d.next() * static_cast<float>(c.height());
        const float len = d.between(20, 50);
        c.line(x, y, x - len * 0.25f, y + len, 1.4f, col);
    }
}

void lantern(Canvas& c, float x, float y, float r, Colour col)
{
    c.glow(x, y, r * 4.5f, alpha(col, 90));
    c.ellipse(x, y, r, r * 1.2f, col);
    c.ellipse(x - r * 0.25f, y - r * 0.3f, r * 0.35f, r * 0.4f, {255, 250, 220, 150});
    c.rect(static_cast<int>(x - r * 0.5f), static_cast<int>(y - r * 1.35f), static_cast<int>(r),
           static_cast<int>(r * 0.2f) + 1, {60, 30, 20});
}

void lanternStrings(Canvas& c, std::uint32_t seed, int strings, float top, float sag)
{
    Dice d {seed};
    const float w = static_cast<float>(c.width());
    for (int s = 0; s < strings; ++s) {
        const float y0 = top + static_cast<float>(s) * 70, y1 = y0 + d.between(-30, 30);
        c.line(0, y0, w, y1, 2, {30, 20, 20, 200});
        for (float x = 40 + d.next() * 60; x < w; x += d.between(70, 120)) {
            const float t = x / w;
            const float y = y0 + (y1 - y0) * t + std::sin(t * 3.14159f) * sag + 22;
            const Colour col = d.next() < 0.7f ? Colour {255, 120, 60, 240} : Colour {255, 210, 110, 240};
            lantern(c, x, y, d.between(14, 22), col);
        }
    }
}

void houses(Canvas& c, std::uint32_t seed, float base, float height, Colour wall, Colour roof, Colour window,
            float windowChance)
{
    Dice d {seed};
    const float w = static_cast<float>(c.width());
    for (float x = -40; x < w;) {
        const float hw = d.between(140, 240), hh = height * d.between(0.7f, 1.1f);
        c.rect(static_cast<int>(x), static_cast<int>(base - hh), static_cast<int>(hw), static_cast<int>(hh + 2),
               shade(wall, d.between(0.85f, 1.1f)));
        c.polygon({{x - 18, base - hh + 4}, {x + hw * 0.5f, base - hh - hh * 0.35f}, {x + hw + 18, base - hh + 4}},
                  roof);
        for (float wx = x + 20; wx + 30 < x + hw; wx += 52)
            if (d.next() < windowChance) {
                c.rect(static_cast<int>(wx), static_cast<int>(base - hh * 0.7f), 28, 34, window);
                if (window.r > 200)
                    c.glow(wx + 14, base - hh * 0.7f + 17, 50, alpha(window, 50));
            }
        x += hw + d.between(4, 20);
    }
}

void boat(Canvas& c, float x, float y, float size, Colour hull)
{
    c.polygon({{x - size, y}, {x + size, y}, {x + size * 0.75f, y + size * 0.35f}, {x - size * 0.8f, y + size * 0.35f}},
              hull);
    c.rect(static_cast<int>(x - size * 0.9f), static_cast<int>(y - 4), static_cast<int>(size * 1.8f), 5,
           {245, 245, 240});
    c.line(x, y, x, y - size * 1.4f, 3, {80, 60, 50});
    c.polygon({{x + 3, y - size * 1.3f}, {x + size * 0.7f, y - size * 0.2f}, {x + 3, y - size * 0.2f}},
              {235, 230, 215, 230});
    c.ellipse(x, y + size * 0.45f, size * 1.1f, size * 0.08f, {0, 0, 0, 50});
}

void lighthouse(Canvas& c, float x, float base, float height, bool lit)
{
    const float top = base - height;
    c.trapezoid(x, top, base, height * 0.12f, height * 0.2f, {245, 245, 240});
    for (int band = 0; band < 3; ++band) {
        const float y = top + height * (0.2f + 0.25f * static_cast<float>(band));
        c.trapezoid(x, y, y + height * 0.08f, height * (0.13f + 0.03f * static_cast<float>(band)),
                    height * (0.135f + 0.03f * static_cast<float>(band)), {190, 50, 50});
    }
    c.rect(static_cast<int>(x - height * 0.09f), static_cast<int>(top - height * 0.1f),
           static_cast<int>(height * 0.18f), static_cast<int>(height * 0.1f),
           lit ? Colour {255, 235, 150} : Colour {200, 220, 230});
    c.polygon({{x - height * 0.11f, top - height * 0.1f},
               {x, top - height * 0.2f},
               {x + height * 0.11f, top - height * 0.1f}},
              {60, 60, 70});
    c.rect(static_cast<int>(x - height * 0.13f), static_cast<int>(top - 2), static_cast<int>(height * 0.26f), 6,
           {50, 50, 60});
    if (lit) {
        c.glow(x, top - height * 0.05f, height * 0.35f, {255, 230, 150, 180});
        c.polygon({{x, top - height * 0.05f},
                   {static_cast<float>(c.width()), top - height * 0.2f},
                   {static_cast<float>(c.width()), top + height * 0.12f}},
                  {255, 240, 190, 45});
    }
}

void gulls(Canvas& c, std::uint32_t seed, int count, float top, float bottom)
{
    Dice d {seed};
    for (int i = 0; i < count; ++i) {
        const float x = d.next() * static_cast<float>(c.width()), y = d.between(top, bottom), s = d.between(8, 16);
        c.line(x - s, y - s * 0.3f, x, y, 2, {60, 60, 70, 200});
        c.line(x, y, x + s, y - s * 0.35f, 2, {60, 60, 70, 200});
    }
}

void shaft(Canvas& c, float x, float top, float width, float slant, Colour col)
{
    c.polygon({{x, top},
               {x + width, top},
               {x + width + slant, static_cast<float>(c.height())},
               {x + slant, static_cast<float>(c.height())}},
              col);
}

void shelves(Canvas& c, std::uint32_t seed, float x, float y, float w, float h, int rows)
{
    Dice d {seed};
    c.rect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h), {70, 45, 30});
    const float rowH = h / static_cast<float>(rows);
    for (int r = 0; r < rows; ++r) {
        const float ry = y + static_cast<float>(r) * rowH;
        for (float bx = x + 8; bx < x + w - 12;) {
            const float bw = d.between(10, 22), bh = rowH * d.between(0.6f, 0.85f);
            const Colour book {static_cast<std::uint8_t>(d.between(60, 200)),
                               static_cast<std::uint8_t>(d.between(40, 140)),
                               static_cast<std::uint8_t>(d.between(30, 110))};
            c.rect(static_cast<int>(bx), static_cast<int>(ry + rowH - bh - 6), static_cast<int>(bw),
                   static_cast<int>(bh), book);
            bx += bw + 2;
        }
        c.rect(static_cast<int>(x), static_cast<int>(ry + rowH - 6), static_cast<int>(w), 8, {110, 75, 45});
    }
}

void pair(Canvas& c, float x, float base, float size, Colour first, Colour second)
{
    for (int i = 0; i < 2; ++i) {
        const float px = x + static_cast<float>(i) * size * 1.3f;
        const Colour col = i == 0 ? first : second;
        c.ellipse(px, base - size * 2.4f, size * 0.42f, size * 0.48f, shade(col, 0.5f));
        c.trapezoid(px, base - size * 1.95f, base, size * 0.7f, size * 1.25f, col);
    }
}

} // namespace novel::content::layers
