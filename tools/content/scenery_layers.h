// The layers the demo's pictures are painted from: skies by time of day, stars,
// clouds, hills, the sea, rain, lanterns, houses, boats, the lighthouse, gulls, light
// through a window, shelves of books and people seen from behind. The town places and
// the gallery pictures are compositions of these.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "canvas.h"

namespace novel::content::layers {

using Points = std::vector<std::pair<float, float>>;

// A small fixed pseudo-random walk, so every picture is the same on every run.
struct Dice {
    std::uint32_t state;
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    float between(float a, float b) { return a + (b - a) * next(); }
};

Colour shade(Colour c, float k);
Colour alpha(Colour c, std::uint8_t a);

// A sky of three bands: zenith, middle and horizon.
void sky(Canvas& c, Colour zenith, Colour middle, Colour horizon, float horizonY);
void stars(Canvas& c, std::uint32_t seed, int count, float maxY);
void clouds(Canvas& c, std::uint32_t seed, int count, float top, float bottom, Colour lit, Colour dark);
// A ridge of hills across the picture, its top wandering between `low` and `high`.
void hills(Canvas& c, std::uint32_t seed, float base, float low, float high, Colour col);
// The sea from the horizon down: darker near, lighter far, with bands of glitter.
void sea(Canvas& c, float top, Colour far, Colour near, Colour glitter, std::uint32_t seed, float glitterX = -1);
void rain(Canvas& c, std::uint32_t seed, int count, Colour col);
void lantern(Canvas& c, float x, float y, float r, Colour col);
// Strings of lanterns sagging between poles.
void lanternStrings(Canvas& c, std::uint32_t seed, int strings, float top, float sag);
// A row of town houses: walls, dark roofs with a curve, lit windows.
void houses(Canvas& c, std::uint32_t seed, float base, float height, Colour wall, Colour roof, Colour window,
            float windowChance);
// A small fishing boat with a mast, from the side.
void boat(Canvas& c, float x, float y, float size, Colour hull);
void lighthouse(Canvas& c, float x, float base, float height, bool lit);
void gulls(Canvas& c, std::uint32_t seed, int count, float top, float bottom);
// Light through a window: a pale slanted shaft across a room.
void shaft(Canvas& c, float x, float top, float width, float slant, Colour col);
void shelves(Canvas& c, std::uint32_t seed, float x, float y, float w, float h, int rows);
// Two people seen from behind, side by side.
void pair(Canvas& c, float x, float base, float size, Colour first, Colour second);

} // namespace novel::content::layers
