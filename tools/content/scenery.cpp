// Index:
//   places        one painter per town place
//   starfall      the night the sky fell
#include "scenery.h"

#include "scenery_layers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace novel::content {
namespace {

using namespace layers;

// The fallback for ids without a painter of their own. It passes the full height, where the
// outdoor places pass a level near their horizon, because no ground or sea follows.
void duskSky(Canvas& c) { sky(c, {60, 60, 100}, {140, 120, 150}, {220, 170, 150}, static_cast<float>(c.height())); }

// --- places ----------------------------------------------------------------------------

void harbourMorning(Canvas& c)
{
    // As in the other painters, layers go on from back to front and later shapes cover earlier
    // ones. Positions are mostly fractions of the canvas, but many sizes and spacings are plain
    // pixels and do not grow with it.
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    sky(c, {120, 175, 225}, {185, 215, 240}, {250, 225, 200}, h * 0.5f);
    c.glow(w * 0.78f, h * 0.3f, 260, {255, 240, 200, 160});
    c.ellipse(w * 0.78f, h * 0.3f, 46, 46, {255, 250, 230});
    clouds(c, 1001, 6, h * 0.08f, h * 0.3f, {255, 255, 255, 220}, {215, 220, 235, 200});
    hills(c, 11, h * 0.5f, h * 0.46f, h * 0.36f, {120, 150, 170});
    houses(c, 1001, h * 0.55f, 90, {225, 215, 200}, {80, 90, 110}, {110, 120, 140}, 0.6f);
    // The sea gets the sun's x, 0.78 of the width, as its last argument; move the two together. It
    // starts at 0.55 of the height, the same level the houses were given.
    sea(c, h * 0.55f, {100, 160, 200}, {30, 80, 120}, {255, 250, 230}, 1001, w * 0.78f);
    c.rect(0, static_cast<int>(h * 0.8f), static_cast<int>(w * 0.55f), static_cast<int>(h * 0.06f), {120, 100, 85});
    // The posts begin at 0.86 of the height, where the deck ends (0.8 + 0.06), and run to the
    // bottom edge. The last one ends at pixel 944, so the deck reaches over all eight only on
    // canvases at least 1717 wide.
    for (int i = 0; i < 8; ++i)
        c.rect(static_cast<int>(20 + i * 130), static_cast<int>(h * 0.86f), 14, static_cast<int>(h * 0.14f),
               {70, 55, 45});
    boat(c, w * 0.62f, h * 0.72f, 70, {60, 110, 160});
    boat(c, w * 0.82f, h * 0.66f, 45, {200, 80, 60});
    boat(c, w * 0.3f, h * 0.76f, 60, {240, 240, 235});
    gulls(c, 1001, 7, h * 0.1f, h * 0.35f);
}

void lanternShop(Canvas& c)
{
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    sky(c, {60, 40, 30}, {110, 75, 50}, {140, 100, 70}, h);
    for (int i = 0; i < 9; ++i)
        c.rect(static_cast<int>(i * w / 8), 0, 18, static_cast<int>(h * 0.75f), {50, 32, 22});
    c.rect(0, static_cast<int>(h * 0.12f), static_cast<int>(w), 22, {45, 28, 20});
    // The shop window: the evening street outside, its sky and roofs kept inside the frame.
    const float wx = w * 0.62f, wy = h * 0.18f, ww = w * 0.3f, wh = h * 0.38f;
    // The evening sky is laid down one pixel row at a time inside the window, blending from blue
    // at the top to nearly the full warm colour at the bottom.
    for (int y = 0; y < static_cast<int>(wh); ++y)
        c.rect(static_cast<int>(wx), static_cast<int>(wy) + y, static_cast<int>(ww), 1,
               mix({40, 60, 100}, {220, 150, 120}, static_cast<float>(y) / wh));
    // The roofs span 0.05 to 0.35, 0.37 to 0.67 and 0.69 to 0.99 of the window's width, so none
    // pokes out of the frame.
    for (int i = 0; i < 3; ++i)
        c.polygon({{wx + ww * (0.05f + 0.32f * static_cast<float>(i)), wy + wh},
                   {wx + ww * (0.2f + 0.32f * static_cast<float>(i)), wy + wh * 0.62f},
                   {wx + ww * (0.35f + 0.32f * static_cast<float>(i)), wy + wh}},
                  {45, 35, 45});
    // The bars repeat the window's numbers instead of using wx and ww: 0.62 plus three steps of
    // 0.1 puts the last bar at the right edge, 0.92. Change both places together.
    for (int i = 0; i < 4; ++i)
        c.rect(static_cast<int>(w * 0.62f + i * w * 0.1f), static_cast<int>(h * 0.18f), 10, static_cast<int>(h * 0.38f),
               {60, 40, 28});
    // A fixed seed repeats the same lanterns on each run. Adding, dropping or reordering a draw
    // shifts the ones after it.
    Dice d {1002};
    for (int i = 0; i < 18; ++i) {
        const float x = d.between(60, w - 60), y = d.between(h * 0.2f, h * 0.5f);
        // The cord is drawn before its lantern so that the lantern lies over the lower end.
        c.line(x, 0, x, y - 30, 2, {30, 20, 15});
        const Colour col = i % 3 == 0 ? Colour {120, 160, 230, 240}
            : i % 3 == 1              ? Colour {255, 130, 70, 240}
                                      : Colour {255, 220, 140, 240};
        lantern(c, x, y, d.between(26, 44), col);
    }
    // The floor is painted after the wall posts, which reach down to 0.75, and so hides their feet
    // below 0.72. The counter then fills 0.62 to 0.72 and rests on the floor's edge.
    c.rect(0, static_cast<int>(h * 0.72f), static_cast<int>(w), static_cast<int>(h * 0.28f), {90, 60, 40});
    c.rect(static_cast<int>(w * 0.1f), static_cast<int>(h * 0.62f), static_cast<int>(w * 0.5f),
           static_cast<int>(h * 0.1f), {120, 80, 50});
    for (int i = 0; i < 6; ++i)
        c.ellipse(w * 0.14f + static_cast<float>(i) * 90, h * 0.6f, 30, 12, {235, 225, 200});
    // Painted last so that the warm light tints the counter and everything else within its reach.
    c.glow(w * 0.35f, h * 0.45f, w * 0.4f, {255, 170, 90, 60});
}

void teaHouse(Canvas& c)
{
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    sky(c, {215, 190, 150}, {200, 170, 130}, {170, 130, 95}, h);
    // Paper screens with the afternoon behind them.
    for (int i = 0; i < 6; ++i) {
        // Steps of 0.145 with screens 0.13 wide leave a gap of 0.015 between neighbours; the sixth
        // screen ends at 0.935 of the width.
        const float x = w * 0.08f + static_cast<float>(i) * w * 0.145f;
        c.rect(static_cast<int>(x), static_cast<int>(h * 0.1f), static_cast<int>(w * 0.13f), static_cast<int>(h * 0.5f),
               {245, 235, 210});
        // Three crossbars at steps of 0.125 divide the screen's height of 0.5 into four equal
        // panes.
        for (int k = 1; k < 4; ++k)
            c.rect(static_cast<int>(x), static_cast<int>(h * 0.1f + k * h * 0.125f), static_cast<int>(w * 0.13f), 4,
                   {120, 85, 55});
        c.rect(static_cast<int>(x + w * 0.063f), static_cast<int>(h * 0.1f), 4, static_cast<int>(h * 0.5f),
               {120, 85, 55});
    }
    // The low alpha, painted over the finished screens, makes this read as a soft green shape
    // behind the paper.
    c.ellipse(w * 0.3f, h * 0.28f, 90, 60, {90, 130, 90, 90});
    shaft(c, w * 0.55f, h * 0.6f, 160, 260, {255, 240, 200, 50});
    c.rect(0, static_cast<int>(h * 0.6f), static_cast<int>(w), static_cast<int>(h * 0.4f), {185, 160, 110});
    for (int i = 0; i < 12; ++i)
        c.rect(0, static_cast<int>(h * 0.6f + i * h * 0.034f), static_cast<int>(w), 2, {160, 135, 90});
    for (int t = 0; t < 3; ++t) {
        const float x = w * (0.18f + 0.3f * static_cast<float>(t)), y = h * 0.8f;
        // The shadow comes first so that the table top covers most of it. The round shapes come
        // last because they stand on the table.
        c.ellipse(x, y + 20, 170, 34, {0, 0, 0, 50});
        c.roundedRect(x - 160, y - 30, 320, 40, 10, {110, 70, 45});
        c.ellipse(x - 40, y - 48, 34, 26, {200, 110, 80});
        c.ellipse(x + 50, y - 40, 18, 14, {240, 235, 220});
        c.ellipse(x + 90, y - 40, 18, 14, {240, 235, 220});
    }
}

void lighthousePoint(Canvas& c)
{
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    sky(c, {90, 150, 215}, {170, 200, 230}, {250, 215, 170}, h * 0.62f);
    clouds(c, 1004, 5, h * 0.1f, h * 0.35f, {255, 250, 245, 220}, {220, 200, 200, 180});
    sea(c, h * 0.62f, {110, 160, 200}, {20, 60, 100}, {255, 240, 210}, 1004, w * 0.3f);
    c.polygon({{w * 0.45f, h},
               {w * 0.52f, h * 0.74f},
               {w * 0.6f, h * 0.7f},
               {w * 0.78f, h * 0.72f},
               {w * 0.9f, h * 0.8f},
               {w, h * 0.86f},
               {w, h}},
              {50, 45, 50});
    // The darker rock goes over the first one and starts lower, which makes it the nearer of the
    // two.
    c.polygon(
        {{w * 0.5f, h}, {w * 0.56f, h * 0.78f}, {w * 0.7f, h * 0.76f}, {w * 0.85f, h * 0.84f}, {w, h * 0.9f}, {w, h}},
        {30, 28, 34});
    // The foot is given as 0.73 of the height. At this x the far rock's edge is at about 0.71 and
    // the near one's at about 0.77, so the tower meets the far rock with no sky between.
    lighthouse(c, w * 0.66f, h * 0.73f, h * 0.62f, false);
    c.rect(0, static_cast<int>(h * 0.86f), static_cast<int>(w * 0.5f), 26, {130, 125, 120});
    gulls(c, 1004, 9, h * 0.08f, h * 0.4f);
}

void bakery(Canvas& c)
{
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    sky(c, {120, 80, 50}, {150, 100, 60}, {120, 80, 50}, h);
    c.rect(static_cast<int>(w * 0.06f), static_cast<int>(h * 0.12f), static_cast<int>(w * 0.22f),
           static_cast<int>(h * 0.34f), {40, 60, 110});
    stars(c, 1005, 0, 0);
    c.glow(w * 0.17f, h * 0.2f, 60, {200, 220, 255, 90});
    // The bar is centred: the window runs from 0.06 for 0.22 of the width, so its middle is 0.17,
    // less half of the bar's 8 pixels.
    c.rect(static_cast<int>(w * 0.17f) - 4, static_cast<int>(h * 0.12f), 8, static_cast<int>(h * 0.34f), {70, 45, 30});
    for (int o = 0; o < 3; ++o) {
        // The ovens start at 0.42, 0.61 and 0.8 of the width, and the last one ends at 0.96.
        const float x = w * (0.42f + 0.19f * static_cast<float>(o));
        c.roundedRect(x, h * 0.22f, w * 0.16f, h * 0.42f, 40, {110, 100, 95});
        // The mouth is inset by 0.025 on both sides (0.025 + 0.11 + 0.025 = 0.16), and the glow
        // sits on its middle at 0.08.
        c.roundedRect(x + w * 0.025f, h * 0.34f, w * 0.11f, h * 0.16f, 30, {255, 140, 50});
        c.glow(x + w * 0.08f, h * 0.42f, w * 0.12f, {255, 150, 60, 120});
        c.rect(static_cast<int>(x + w * 0.02f), static_cast<int>(h * 0.54f), static_cast<int>(w * 0.12f), 10,
               {60, 55, 50});
    }
    c.rect(0, static_cast<int>(h * 0.68f), static_cast<int>(w), static_cast<int>(h * 0.32f), {150, 100, 60});
    c.rect(0, static_cast<int>(h * 0.66f), static_cast<int>(w), 24, {185, 130, 80});
    Dice d {1005};
    for (int i = 0; i < 22; ++i) {
        // The loaves are spaced in pixels, from 50 to 1856, so a much wider canvas would leave the
        // right end of the counter bare.
        const float x = 50 + static_cast<float>(i) * 86, y = h * 0.64f;
        c.ellipse(x, y, 36, 24, {205, 140, 60});
        c.ellipse(x - 6, y - 8, 20, 9, {240, 190, 110, 200});
        (void)d;
    }
    c.ellipse(w * 0.5f, h * 0.9f, w * 0.3f, 40, {240, 230, 210, 60}); // flour in the lamplight
}

void library(Canvas& c)
{
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    sky(c, {95, 70, 48}, {120, 90, 60}, {90, 65, 45}, h);
    // The two bookcases get different seeds, and the window between them keeps to 0.4 to 0.6 of
    // the width, clear of both.
    shelves(c, 1006, w * 0.02f, h * 0.05f, w * 0.3f, h * 0.8f, 6);
    shelves(c, 1007, w * 0.68f, h * 0.05f, w * 0.3f, h * 0.8f, 6);
    c.rect(static_cast<int>(w * 0.4f), static_cast<int>(h * 0.08f), static_cast<int>(w * 0.2f),
           static_cast<int>(h * 0.42f), {190, 215, 235});
    // The hill behind the library, seen only through the window.
    c.polygon({{w * 0.4f, h * 0.5f},
               {w * 0.4f, h * 0.36f},
               {w * 0.46f, h * 0.31f},
               {w * 0.53f, h * 0.34f},
               {w * 0.6f, h * 0.29f},
               {w * 0.6f, h * 0.5f}},
              {120, 170, 120});
    // The window bars go on after the hill so that they cross in front of it.
    c.rect(static_cast<int>(w * 0.497f), static_cast<int>(h * 0.08f), 10, static_cast<int>(h * 0.42f), {80, 55, 35});
    c.rect(static_cast<int>(w * 0.4f), static_cast<int>(h * 0.28f), static_cast<int>(w * 0.2f), 10, {80, 55, 35});
    // The light starts at the window's foot (0.08 + 0.42 = 0.5) with the window's own left edge
    // and width; these numbers must move with the window.
    shaft(c, w * 0.4f, h * 0.5f, w * 0.2f, w * 0.12f, {255, 240, 200, 55});
    c.rect(0, static_cast<int>(h * 0.85f), static_cast<int>(w), static_cast<int>(h * 0.15f), {105, 70, 45});
    c.roundedRect(w * 0.38f, h * 0.7f, w * 0.24f, h * 0.06f, 6, {130, 90, 55});
    c.ellipse(w * 0.56f, h * 0.68f, 40, 18, {80, 80, 85}); // the cat
    c.ellipse(w * 0.585f, h * 0.66f, 14, 12, {80, 80, 85});
    c.line(w * 0.3f, h * 0.1f, w * 0.36f, h * 0.85f, 8, {140, 100, 60});
    c.line(w * 0.34f, h * 0.1f, w * 0.4f, h * 0.85f, 8, {140, 100, 60});
    for (int r = 0; r < 8; ++r)
        c.line(w * 0.3f + r * 7.5f, h * (0.15f + r * 0.09f), w * 0.34f + r * 7.5f, h * (0.15f + r * 0.09f), 6,
               {140, 100, 60});
}

void shrine(Canvas& c)
{
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    sky(c, {70, 60, 120}, {200, 120, 120}, {250, 190, 140}, h * 0.7f);
    // The camphor tree: a dark, wide crown over everything.
    c.rect(static_cast<int>(w * 0.72f), static_cast<int>(h * 0.25f), 90, static_cast<int>(h * 0.6f), {60, 45, 35});
    // The crown is built from forty overlapping ellipses, each with its own dark green. It is
    // painted before the steps and the gate, so both stand in front of it.
    Dice d {1007};
    for (int i = 0; i < 40; ++i)
        c.ellipse(w * 0.75f + d.between(-420, 420), h * 0.18f + d.between(-120, 120), d.between(90, 180),
                  d.between(60, 110),
                  {static_cast<std::uint8_t>(d.between(30, 60)), static_cast<std::uint8_t>(d.between(70, 100)),
                   static_cast<std::uint8_t>(d.between(45, 65))});
    for (int i = 0; i < 14; ++i) {
        // The steps climb from the bottom edge and narrow as they go. The first is 0.44 of the
        // width across; the fourteenth is 0.128 across, with its top at 0.44 of the height.
        const float y = h - static_cast<float>(i) * h * 0.04f;
        const float half = w * 0.22f - static_cast<float>(i) * w * 0.012f;
        // The extra pixel of height closes the seams that cutting positions down to whole pixels
        // could leave between steps.
        c.rect(static_cast<int>(w * 0.4f - half), static_cast<int>(y - h * 0.04f), static_cast<int>(half * 2),
               static_cast<int>(h * 0.04f) + 1, i % 2 ? Colour {160, 155, 150} : Colour {140, 135, 130});
    }
    const Colour red {200, 55, 40};
    c.rect(static_cast<int>(w * 0.28f), static_cast<int>(h * 0.2f), 34, static_cast<int>(h * 0.3f), red);
    c.rect(static_cast<int>(w * 0.5f), static_cast<int>(h * 0.2f), 34, static_cast<int>(h * 0.3f), red);
    c.polygon({{w * 0.24f, h * 0.17f}, {w * 0.58f, h * 0.17f}, {w * 0.6f, h * 0.13f}, {w * 0.22f, h * 0.13f}}, red);
    c.rect(static_cast<int>(w * 0.26f), static_cast<int>(h * 0.23f), static_cast<int>(w * 0.3f), 22, red);
    for (int i = 0; i < 6; ++i) {
        // The division i / 3 is a whole-number one on purpose: lanterns 0 to 2 hang on the left at
        // 0.6 of the height, and 3 to 5 on the right at 0.72.
        const float x = w * 0.16f + static_cast<float>(i % 3) * 22, y = h * (0.6f + 0.12f * static_cast<float>(i / 3));
        lantern(c, i < 3 ? x : w * 0.62f + static_cast<float>(i % 3) * 22, y, 14, {255, 200, 120, 230});
    }
}

void beachDusk(Canvas& c)
{
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    sky(c, {60, 50, 110}, {220, 110, 110}, {255, 190, 120}, h * 0.55f);
    clouds(c, 1008, 5, h * 0.15f, h * 0.4f, {255, 170, 140, 200}, {150, 80, 110, 180});
    c.glow(w * 0.5f, h * 0.55f, 420, {255, 190, 120, 160});
    // The sun is centred on the level where the sea begins and is painted before it, so the water
    // takes the lower half.
    c.ellipse(w * 0.5f, h * 0.55f, 90, 90, {255, 215, 140});
    sea(c, h * 0.55f, {230, 140, 120}, {60, 50, 100}, {255, 220, 150}, 1008, w * 0.5f);
    c.polygon({{0, h * 0.78f}, {w * 0.4f, h * 0.74f}, {w, h * 0.8f}, {w, h}, {0, h}}, {220, 180, 150});
    c.polygon({{0, h * 0.82f}, {w * 0.5f, h * 0.8f}, {w, h * 0.85f}, {w, h}, {0, h}}, {200, 160, 130});
    for (int i = 0; i < 5; ++i)
        c.ellipse(w * (0.15f + 0.18f * static_cast<float>(i)), h * 0.79f, 120, 5, {255, 255, 255, 120});
    // Given 0.2 of the height here against 0.62 at the lighthouse point, and set on the horizon,
    // so it looks far away.
    lighthouse(c, w * 0.9f, h * 0.55f, h * 0.2f, true);
}

void festivalStreet(Canvas& c)
{
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    sky(c, {15, 15, 45}, {40, 30, 80}, {110, 60, 100}, h * 0.6f);
    stars(c, 1009, 120, h * 0.3f);
    Dice d {1009};
    for (int f = 0; f < 3; ++f) {
        const float fx = d.between(w * 0.15f, w * 0.85f), fy = d.between(h * 0.1f, h * 0.25f);
        const Colour col = f == 0 ? Colour {255, 210, 120, 220}
            : f == 1              ? Colour {255, 120, 160, 220}
                                  : Colour {150, 220, 255, 220};
        c.glow(fx, fy, 120, alpha(col, 60));
        for (int k = 0; k < 36; ++k) {
            // Thirty-six rays at ten degrees apart (6.283 is a full turn). They begin 10 pixels
            // from the centre, and the 10 added to the outer y makes them droop.
            const float a = static_cast<float>(k) / 36 * 6.283f, r = d.between(70, 120);
            c.line(fx + std::cos(a) * 10, fy + std::sin(a) * 10, fx + std::cos(a) * r, fy + std::sin(a) * r + 10, 2,
                   col);
        }
    }
    // The houses follow the fireworks so that roofs cover any rays that reach down to them. Their
    // level of 0.72 is where the street begins.
    houses(c, 1009, h * 0.72f, 170, {60, 45, 50}, {30, 25, 35}, {255, 190, 110}, 0.8f);
    lanternStrings(c, 1009, 3, h * 0.3f, 30);
    c.rect(0, static_cast<int>(h * 0.72f), static_cast<int>(w), static_cast<int>(h * 0.28f), {55, 40, 45});
    for (int s = 0; s < 5; ++s) {
        const float x = static_cast<float>(s) * w / 5 + 40;
        c.rect(static_cast<int>(x), static_cast<int>(h * 0.6f), static_cast<int>(w * 0.15f),
               static_cast<int>(h * 0.14f), {150, 60, 50});
        // Stripes 0.015 wide at steps of 0.03 leave gaps of the same width; even ones are red and
        // odd ones white.
        for (int k = 0; k < 5; ++k)
            c.rect(static_cast<int>(x + k * w * 0.03f), static_cast<int>(h * 0.58f), static_cast<int>(w * 0.015f), 20,
                   k % 2 ? Colour {240, 240, 230} : Colour {200, 50, 50});
        c.glow(x + w * 0.075f, h * 0.68f, 120, {255, 180, 90, 80});
    }
    for (int p = 0; p < 26; ++p) {
        const float x = d.next() * w, y = h * d.between(0.8f, 0.95f), s = d.between(28, 42);
        // The head reaches down to y - 1.1 s and the body starts at y - 1.2 s, so the two overlap
        // and no gap shows at the neck. Bodies run to the bottom edge, so no feet are needed.
        c.ellipse(x, y - s * 1.6f, s * 0.45f, s * 0.5f, {25, 20, 30});
        c.trapezoid(x, y - s * 1.2f, h, s * 0.7f, s * 1.4f, {25, 20, 30});
    }
}

void hilltopNight(Canvas& c)
{
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    sky(c, {5, 8, 30}, {20, 30, 70}, {50, 60, 110}, h * 0.7f);
    // The milky way: a diagonal haze thick with small stars.
    for (int i = 0; i < 14; ++i)
        c.glow(w * (0.1f + 0.065f * static_cast<float>(i)), h * (0.05f + 0.035f * static_cast<float>(i)), 180,
               {150, 160, 220, 30});
    stars(c, 1010, 700, h * 0.7f);
    c.ellipse(w * 0.2f, h * 0.18f, 40, 40, {250, 245, 220});
    // A second disc in the sky's middle colour bites a crescent out of the moon. If that sky
    // colour changes, this one must follow.
    c.ellipse(w * 0.2f + 14, h * 0.18f - 8, 36, 36, {20, 30, 70});
    c.polygon({{0, h * 0.72f}, {w * 0.5f, h * 0.66f}, {w, h * 0.74f}, {w, h}, {0, h}}, {20, 30, 40});
    Dice d {1010};
    // The dots stay on the dark band between the two hills: over this stretch the far hill's edge
    // is no lower than about 0.72 and the near hill's no higher than about 0.83.
    for (int i = 0; i < 90; ++i)
        c.ellipse(d.between(w * 0.25f, w * 0.9f), d.between(h * 0.76f, h * 0.82f), 2.2f, 2.2f, {255, 210, 140, 220});
    c.polygon({{0, h * 0.8f}, {w * 0.3f, h * 0.84f}, {w * 0.7f, h * 0.9f}, {w, h * 0.88f}, {w, h}, {0, h}},
              {15, 25, 25});
    // Blades are rooted in the lowest 0.12 of the picture and drawn upwards, leaning up to 8
    // pixels either way.
    for (int i = 0; i < 120; ++i) {
        const float x = d.next() * w, y = h * d.between(0.88f, 1.0f);
        c.line(x, y, x + d.between(-8, 8), y - d.between(20, 50), 2, {10, 20, 20});
    }
}

void station(Canvas& c)
{
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    sky(c, {130, 170, 220}, {220, 200, 190}, {255, 200, 150}, h * 0.55f);
    clouds(c, 1011, 4, h * 0.1f, h * 0.3f, {255, 240, 230, 220}, {210, 190, 200, 180});
    sea(c, h * 0.5f, {180, 170, 180}, {90, 110, 150}, {255, 230, 200}, 1011, w * 0.2f);
    c.rect(0, static_cast<int>(h * 0.62f), static_cast<int>(w), static_cast<int>(h * 0.38f), {140, 130, 120});
    c.rect(0, static_cast<int>(h * 0.62f), static_cast<int>(w), 14, {230, 210, 120});
    for (int r = 0; r < 2; ++r)
        c.rect(0, static_cast<int>(h * (0.8f + 0.08f * static_cast<float>(r))), static_cast<int>(w), 8, {90, 85, 80});
    // The sleepers are painted over the rails, but half transparent, so the rails still show
    // through. They run from 0.79 to 0.91 of the height and so take in both rails, at 0.8 and
    // 0.88.
    for (int s = 0; s < 24; ++s)
        c.rect(static_cast<int>(s * w / 24), static_cast<int>(h * 0.79f), 30, static_cast<int>(h * 0.12f),
               {100, 80, 60, 120});
    // The platform canopy and its posts.
    c.polygon({{w * 0.45f, h * 0.28f}, {w, h * 0.22f}, {w, h * 0.3f}, {w * 0.45f, h * 0.34f}}, {90, 60, 55});
    for (int p = 0; p < 4; ++p)
        c.rect(static_cast<int>(w * (0.5f + 0.14f * static_cast<float>(p))), static_cast<int>(h * 0.32f), 14,
               static_cast<int>(h * 0.3f), {70, 55, 50});
    c.roundedRect(w * 0.2f, h * 0.44f, w * 0.12f, h * 0.07f, 6, {245, 245, 235}); // the town's sign board, blank
    // The legs start where the board ends (0.44 + 0.07 = 0.51) and reach the platform's edge at
    // 0.62.
    c.rect(static_cast<int>(w * 0.22f), static_cast<int>(h * 0.51f), 8, static_cast<int>(h * 0.11f), {60, 60, 60});
    c.rect(static_cast<int>(w * 0.3f), static_cast<int>(h * 0.51f), 8, static_cast<int>(h * 0.11f), {60, 60, 60});
    c.ellipse(w * 0.88f, h * 0.3f, 26, 26, {255, 250, 220});
}

void rainyStreet(Canvas& c)
{
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    sky(c, {90, 100, 115}, {120, 130, 145}, {150, 155, 165}, h * 0.5f);
    clouds(c, 1012, 9, h * 0.02f, h * 0.25f, {140, 145, 155, 230}, {100, 105, 115, 230});
    houses(c, 1012, h * 0.62f, 260, {120, 115, 110}, {60, 65, 75}, {255, 200, 130}, 0.35f);
    c.rect(0, static_cast<int>(h * 0.62f), static_cast<int>(w), static_cast<int>(h * 0.38f), {70, 75, 85});
    Dice d {1012};
    for (int i = 0; i < 9; ++i) {
        const float x = d.next() * w, y = h * d.between(0.7f, 0.95f);
        // Each puddle is a flat grey ellipse with a small warm one on top, like a lit window
        // mirrored in the water.
        c.ellipse(x, y, d.between(80, 180), d.between(8, 16), {150, 160, 175, 120});
        c.ellipse(x + 20, y, 30, 4, {255, 210, 150, 90});
    }
    for (int u = 0; u < 3; ++u) {
        const float x = w * (0.25f + 0.25f * static_cast<float>(u)), y = h * 0.66f;
        const Colour col = u == 0 ? Colour {200, 60, 70} : u == 1 ? Colour {60, 110, 170} : Colour {230, 200, 80};
        // The canopy is 140 pixels wide and 40 high, with its rim at y; the stick and the figure
        // hang below that level.
        c.polygon({{x - 70, y}, {x, y - 40}, {x + 70, y}}, col);
        c.line(x, y, x, y + 90, 4, {40, 40, 45});
        c.trapezoid(x, y + 10, y + 110, 20, 44, {40, 40, 50});
    }
    // The rain goes on last so that it falls in front of the people as well as the houses.
    rain(c, 1012, 900, {210, 220, 235, 110});
}

void meadow(Canvas& c)
{
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    sky(c, {90, 160, 230}, {160, 205, 245}, {230, 240, 250}, h * 0.6f);
    c.glow(w * 0.15f, h * 0.12f, 300, {255, 250, 220, 150});
    clouds(c, 1013, 7, h * 0.1f, h * 0.35f, {255, 255, 255, 240}, {220, 230, 245, 220});
    hills(c, 13, 0, h * 0.55f, h * 0.45f, {130, 170, 150});
    c.polygon({{0, h * 0.62f}, {w * 0.35f, h * 0.56f}, {w * 0.7f, h * 0.6f}, {w, h * 0.55f}, {w, h}, {0, h}},
              {120, 180, 90});
    c.polygon({{0, h * 0.78f}, {w * 0.5f, h * 0.72f}, {w, h * 0.8f}, {w, h}, {0, h}}, {100, 160, 70});
    Dice d {1013};
    for (int i = 0; i < 500; ++i) {
        const float x = d.next() * w, y = h * d.between(0.65f, 1.0f);
        // Multiplying by y / h shortens distant grass: a blade rooted at 0.65 of the height is 6.5
        // to 19.5 pixels tall, and one at the bottom edge 10 to 30.
        c.line(x, y, x + d.between(-6, 6), y - d.between(10, 30) * (y / h), 2, {80, 140, 55, 200});
    }
    for (int i = 0; i < 160; ++i) {
        const float x = d.next() * w, y = h * d.between(0.66f, 1.0f);
        const Colour col = i % 3 == 0 ? Colour {255, 255, 250}
            : i % 3 == 1              ? Colour {250, 220, 90}
                                      : Colour {230, 150, 200};
        c.ellipse(x, y, 4, 4, col);
    }
    // A painter's easel in the grass.
    c.line(w * 0.7f, h * 0.85f, w * 0.72f, h * 0.58f, 6, {120, 80, 50});
    c.line(w * 0.74f, h * 0.85f, w * 0.72f, h * 0.58f, 6, {120, 80, 50});
    // The board is centred on 0.72, where the two legs meet, and is painted after them so that it
    // hides their middle.
    c.rect(static_cast<int>(w * 0.685f), static_cast<int>(h * 0.6f), static_cast<int>(w * 0.07f),
           static_cast<int>(h * 0.14f), {250, 240, 210});
    c.rect(static_cast<int>(w * 0.69f), static_cast<int>(h * 0.66f), static_cast<int>(w * 0.06f),
           static_cast<int>(h * 0.05f), {200, 210, 120});
}

} // namespace

std::string placeName(int id)
{
    // The cases must match those in paintPlace. An id added only there would be painted as its own
    // place but still named as the dusk sky.
    switch (id) {
    case 1001:
        return "The harbour in the morning";
    case 1002:
        return "Grandma's lantern shop";
    case 1003:
        return "The tea house";
    case 1004:
        return "The lighthouse point";
    case 1005:
        return "The bakery";
    case 1006:
        return "The library";
    case 1007:
        return "The hill shrine";
    case 1008:
        return "The beach at dusk";
    case 1009:
        return "The festival street";
    case 1010:
        return "The hilltop at night";
    case 1011:
        return "The station";
    case 1012:
        return "A rainy street";
    case 1013:
        return "The meadow";
    default:
        return "The sky at dusk";
    }
}

void paintPlace(Canvas& c, int id)
{
    // An unknown id is no error: it gets the plain dusk sky, which agrees with the default in
    // placeName.
    switch (id) {
    case 1001:
        harbourMorning(c);
        break;
    case 1002:
        lanternShop(c);
        break;
    case 1003:
        teaHouse(c);
        break;
    case 1004:
        lighthousePoint(c);
        break;
    case 1005:
        bakery(c);
        break;
    case 1006:
        library(c);
        break;
    case 1007:
        shrine(c);
        break;
    case 1008:
        beachDusk(c);
        break;
    case 1009:
        festivalStreet(c);
        break;
    case 1010:
        hilltopNight(c);
        break;
    case 1011:
        station(c);
        break;
    case 1012:
        rainyStreet(c);
        break;
    case 1013:
        meadow(c);
        break;
    default:
        duskSky(c);
        break;
    }
    // Darkens the edges once for all the places, after the painter is done, so the painters must
    // not do it themselves.
    c.vignette(0.35f);
}

void paintStarfall(Canvas& c)
{
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    sky(c, {3, 3, 25}, {15, 20, 60}, {40, 50, 100}, h * 0.75f);
    stars(c, 4242, 900, h * 0.8f);
    Dice d {4242};
    for (int i = 0; i < 24; ++i) {
        const float x0 = d.between(0, w), y0 = d.between(0, h * 0.5f), len = d.between(120, 320);
        // Each streak is forty discs running down to the right from its bright head. At the last
        // one, t = 0.975, the radius has shrunk from 2.2 to about 0.74 and the alpha from 250 to
        // 16, so neither reaches zero.
        for (int s = 0; s < 40; ++s) {
            const float t = static_cast<float>(s) / 40;
            c.ellipse(x0 + t * len, y0 + t * len * 0.55f, 2.2f - t * 1.5f, 2.2f - t * 1.5f,
                      {255, 255, 235, static_cast<std::uint8_t>(250 - 240 * t)});
        }
        c.glow(x0, y0, 14, {220, 230, 255, 160});
    }
    // The hill comes after the stars and streaks and hides those that fall below its edge.
    c.polygon({{0, h * 0.8f}, {w * 0.4f, h * 0.74f}, {w, h * 0.82f}, {w, h}, {0, h}}, {10, 18, 20});
    pair(c, w * 0.45f, h * 0.92f, 55, {20, 25, 40}, {30, 25, 45});
    // This picture does not pass through paintPlace, so it darkens its own edges, slightly more
    // strongly.
    c.vignette(0.4f);
}

} // namespace novel::content
