/*
 * Draws the icon as a function of position and packs the result into PNG files. For each pixel,
 * drawIconPng takes sixteen sample points in a unit square, drops those outside the rounded
 * outline and averages the colours that shade returns for the rest. Since shade knows nothing of
 * pixels, the same picture comes out at every size. writeIcons repeats the drawing for each folder
 * it fills.
 */
#include "icon_art.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "png_writer.h"

namespace novel::content {
namespace {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba lerp(Rgba x, Rgba y, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Mixes colour as if below were opaque. That holds in shade, which lays down sky or sea with alpha
// 1 before anything else is painted.
Rgba over(Rgba below, Rgba above, float coverage)
{
    const float a = std::clamp(above.a * coverage, 0.0f, 1.0f);
    return {below.r + (above.r - below.r) * a, below.g + (above.g - below.g) * a, below.b + (above.b - below.b) * a,
            below.a + (1.0f - below.a) * a};
}

// Signed distance to a rounded box centred at (cx, cy) with half sizes hw, hh.
float roundedBox(float x, float y, float cx, float cy, float hw, float hh, float radius)
{
    // Both offsets are measured from the centre of the corner arc and are negative well inside.
    // For the icon outline, the point (0.5, 0.5) gives -0.35 twice, so the result is -0.35 - 0.12
    // = -0.47, the distance to the nearest side.
    const float qx = std::abs(x - cx) - hw + radius;
    const float qy = std::abs(y - cy) - hh + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A hard step with no blending; smooth edges come from the averaging in drawIconPng.
float inside(float distance) { return distance <= 0.0f ? 1.0f : 0.0f; }

constexpr Rgba kSkyTop {0.12f, 0.13f, 0.32f, 1};
constexpr Rgba kSkyHorizon {0.98f, 0.58f, 0.36f, 1};
constexpr Rgba kSun {1.0f, 0.86f, 0.55f, 1};
constexpr Rgba kSeaNear {0.05f, 0.12f, 0.25f, 1};
constexpr Rgba kSeaFar {0.27f, 0.30f, 0.48f, 1};
constexpr Rgba kGlint {1.0f, 0.78f, 0.50f, 0.85f};
constexpr Rgba kHill {0.16f, 0.14f, 0.30f, 1};
constexpr Rgba kCord {0.10f, 0.08f, 0.10f, 1};
constexpr Rgba kLanternEdge {0.70f, 0.14f, 0.10f, 1};
constexpr Rgba kLanternCore {1.0f, 0.62f, 0.24f, 1};
constexpr Rgba kCap {0.14f, 0.10f, 0.10f, 1};

// Colour at a point of the unit square (0..1, y down), before the rounded-square mask.
Rgba shade(float x, float y)
{
    constexpr float horizon = 0.62f;
    Rgba c;
    if (y < horizon) {
        // The exponent keeps the dark top colour longer: halfway to the horizon the mix is about
        // 0.33, not 0.5.
        c = lerp(kSkyTop, kSkyHorizon, std::pow(y / horizon, 1.6f));
        const float sun = std::hypot(x - 0.34f, y - horizon);
        c = over(c, kSun, inside(sun - 0.13f));
        // A glow around the disc, fading to nothing 0.25 from its centre. At 0.19 the coverage is
        // 0.35 * 0.5 = 0.175.
        c = over(c, kSun, 0.35f * std::clamp(1.0f - (sun - 0.13f) / 0.12f, 0.0f, 1.0f) * (sun > 0.13f));
        // The far headland, a soft hump on the horizon.
        const float hill = horizon - 0.07f * std::exp(-std::pow((x - 0.82f) / 0.16f, 2.0f));
        c = over(c, kHill, inside(hill - y));
    } else {
        c = lerp(kSeaFar, kSeaNear, (y - horizon) / (1.0f - horizon));
        // The sun's path on the water: short strokes that shorten towards the shore.
        const float row = (y - horizon) / (1.0f - horizon);
        // Position within a repeating band 1/38 of the picture high; the first 45% of each band is
        // painted, and the stroke narrows as stripe grows.
        const float stripe = std::fmod((y - horizon) * 38.0f, 1.0f);
        const float halfWidth = 0.10f - 0.06f * row;
        if (stripe < 0.45f && std::abs(x - 0.34f) < halfWidth * (1.0f - stripe))
            c = over(c, kGlint, 1.0f - row * 0.7f);
    }
    // The lantern hangs from the top edge, in front of everything.
    c = over(c, kCord, inside(std::abs(x - 0.68f) - 0.008f) * inside(y - 0.22f));
    // The caps go down before the body, which covers the thin strip where they overlap.
    c = over(c, kCap, inside(roundedBox(x, y, 0.68f, 0.235f, 0.075f, 0.022f, 0.012f)));
    c = over(c, kCap, inside(roundedBox(x, y, 0.68f, 0.655f, 0.075f, 0.022f, 0.012f)));
    const float body = roundedBox(x, y, 0.68f, 0.445f, 0.135f, 0.19f, 0.12f);
    if (body <= 0.0f) {
        const float glow = std::clamp(1.0f - std::hypot((x - 0.68f) / 0.135f, (y - 0.45f) / 0.19f), 0.0f, 1.0f);
        // The power below 1 widens the bright middle: a glow of 0.25 becomes about 0.44. The ribs
        // that follow start at 0.255, the top of the body, and repeat every 0.038, giving ten over
        // its height.
        Rgba paper = lerp(kLanternEdge, kLanternCore, std::pow(glow, 0.6f));
        // Ribs of the paper, darker bands across the body.
        if (std::fmod((y - 0.255f) / 0.038f, 1.0f) < 0.16f)
            paper = lerp(paper, kLanternEdge, 0.55f);
        c = over(c, paper, 1.0f);
    } else {
        // Outside the paper, body is the distance to its edge. Squaring makes the light drop
        // quickly: at 0.045 away, halo is 0.5 and the coverage 0.07.
        const float halo = std::clamp(1.0f - body / 0.09f, 0.0f, 1.0f);
        c = over(c, kLanternCore, 0.28f * halo * halo);
    }
    return c;
}

} // namespace

std::string drawIconPng(int size)
{
    if (size <= 0)
        throw std::invalid_argument("icon size must be positive");
    // Four by four samples a pixel keep the edges smooth at 64 px.
    constexpr int kSamples = 4;
    // Starts zeroed, so pixels with no covered sample stay fully transparent. The cast comes first
    // so that the whole product is computed as size_t.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Rgba sum;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the centres of a 4 x 4 grid, at 0.125, 0.375, 0.625 and 0.875
                    // of the pixel.
                    const float x = (px + (sx + 0.5f) / kSamples) / size;
                    const float y = (py + (sy + 0.5f) / kSamples) / size;
                    if (roundedBox(x, y, 0.5f, 0.5f, 0.47f, 0.47f, 0.12f) > 0.0f)
                        continue;
                    const Rgba c = shade(x, y);
                    sum.r += c.r;
                    sum.g += c.g;
                    sum.b += c.b;
                    sum.a += 1.0f;
                }
            }
            auto* out = &pixels[(static_cast<std::size_t>(py) * size + px) * 4];
            if (sum.a > 0.0f) {
                // Colour averaged over covered samples only, so the edge does not darken.
                out[0] = static_cast<std::uint8_t>(std::lround(255.0f * sum.r / sum.a));
                out[1] = static_cast<std::uint8_t>(std::lround(255.0f * sum.g / sum.a));
                out[2] = static_cast<std::uint8_t>(std::lround(255.0f * sum.b / sum.a));
                // Alpha is the share of samples inside the outline: 8 of 16 gives 127.5, rounded
                // to 128.
                out[3] = static_cast<std::uint8_t>(std::lround(255.0f * sum.a / (kSamples * kSamples)));
            }
        }
    }
    return encodePng(size, size, 4, pixels);
}

void writeIcons(const std::string& dir)
{
    for (const int size : {64, 128, 256}) {
        const std::string sized = std::to_string(size) + "x" + std::to_string(size);
        const auto folder = std::filesystem::path(dir) / "hicolor" / sized / "apps";
        std::filesystem::create_directories(folder);
        const std::string png = drawIconPng(size);
        std::ofstream file(folder / "novel.png", std::ios::binary | std::ios::trunc);
        file.write(png.data(), static_cast<std::streamsize>(png.size()));
        // A failed open leaves the stream in a failed state, so this test catches that as well.
        if (!file)
            throw std::runtime_error("cannot write " + (folder / "novel.png").string());
    }
}

} // namespace novel::content
