// Index:
//   figures        people and things the pictures share
//   Sorei ... Nagimori   one painter per picture, in the order the route shows them
//   kPictures      id -> name and painter
#include "gallery_art.h"

#include <array>
#include <cmath>
#include <functional>
#include <string_view>

#include "scenery_layers.h"

namespace novel::content {
namespace {

using namespace layers;

// Full-turn angles below are fractions of this, in radians. The canvas has y growing downwards, so
// an angle between kPi and 2 * kPi points up the picture: its sine is negative and gets added to
// y.
constexpr float kPi = 3.14159265f;

struct Frame {
    float w, h;
    explicit Frame(const Canvas& c) : w(static_cast<float>(c.width())), h(static_cast<float>(c.height())) {}
};

// --- figures -----------------------------------------------------------------------------

// One person seen from behind, standing; `size` is about a head's height.
void person(Canvas& c, float x, float base, float size, Colour col)
{
    // `base` is the ground line and heights are measured up from it. With base 600 and size 30 the
    // head is centred at 528 and reaches down to 542.4, while the body starts at 541.5. That small
    // overlap leaves no gap at the neck, and the body, painted second, covers the chin.
    c.ellipse(x, base - size * 2.4f, size * 0.42f, size * 0.48f, shade(col, 0.5f));
    c.trapezoid(x, base - size * 1.95f, base, size * 0.7f, size * 1.25f, col);
}

// One person sitting, knees drawn up, seen from the side.
void sitting(Canvas& c, float x, float base, float size, Colour col)
{
    // The head reaches down to 1.45 sizes above the base and the body starts at 1.5, so the two
    // overlap.
    c.ellipse(x, base - size * 1.9f, size * 0.4f, size * 0.45f, shade(col, 0.5f));
    c.trapezoid(x, base - size * 1.5f, base - size * 0.2f, size * 0.6f, size * 0.95f, col);
    // The knees lie half a size to the right of x, so the figure always faces right. They come
    // last to cover the front of the body, in a darker shade that sets them apart. Their lowest
    // point is 0.05 sizes above `base`, so `base` is the ground the person sits on, not the seat.
    c.ellipse(x + size * 0.5f, base - size * 0.35f, size * 0.6f, size * 0.3f, shade(col, 0.8f));
}

// Scatters `count` people over the full width. `base` is the highest ground line: feet land
// between it and 0.8 sizes below. With size 44 the people vary from 35.2 to 52.8 and stand up to
// 35.2 pixels below `base`. A count of zero paints nothing.
void crowd(Canvas& c, std::uint32_t seed, int count, float base, float size, Colour col)
{
    Dice d {seed};
    for (int i = 0; i < count; ++i) {
        // Both values are kept in variables, x drawn before s, because the size is needed on its
        // own while the next call takes further draws from the same Dice.
        const float x = d.next() * static_cast<float>(c.width()), s = size * d.between(0.8f, 1.2f);
        person(c, x, base + d.between(0, size * 0.8f), s, shade(col, d.between(0.8f, 1.2f)));
    }
}

// The bars of a window or a lamp room's glazing, with the frame around them.
void glazing(Canvas& c, float x, float y, float w, float h, int across, int down, Colour col, float bar)
{
    // `across` and `down` count panes, so there is one more bar than panes each way: 5 by 2 panes
    // give 6 uprights and 3 crossbars. Both must be at least 1, as they are divisors. Bars are
    // centred on the pane edges, so the outer ones stick out of the given box by half of `bar`.
    for (int i = 0; i <= across; ++i)
        c.rect(static_cast<int>(x + w * static_cast<float>(i) / across - bar / 2), static_cast<int>(y),
               static_cast<int>(bar), static_cast<int>(h), col);
    // The crossbars go over the uprights, so a translucent colour would look denser where they
    // meet.
    for (int j = 0; j <= down; ++j)
        c.rect(static_cast<int>(x), static_cast<int>(y + h * static_cast<float>(j) / down - bar / 2),
               static_cast<int>(w), static_cast<int>(bar), col);
}

// Paper with ink on it, seen from above: a notebook, a diary, a map.
void paper(Canvas& c, float x, float y, float w, float h, Colour col)
{
    // The shadow goes first, moved 10 right and 14 down, and the sheet then covers all of it but a
    // strip along the right and bottom edges. Whatever is written on the page has to be painted
    // after this call.
    c.roundedRect(x + 10, y + 14, w, h, 8, {0, 0, 0, 70});
    c.roundedRect(x, y, w, h, 8, col);
}

void sun(Canvas& c, float x, float y, float r, Colour col)
{
    // The halo reaches five times the radius and goes under the disc, which keeps the disc's own
    // colour and a sharp edge.
    c.glow(x, y, r * 5, alpha(col, 120));
    c.ellipse(x, y, r, r, col);
}

void firework(Canvas& c, float x, float y, float r, Colour col)
{
    // Casting k before dividing matters, since k / 28 in integers would be 0 for all 28 rays. The
    // rays stand about 12.9 degrees apart and start at 15 percent of the radius, leaving the
    // centre open. For r = 220 they run from 33 to 220, and the glow laid over them reaches 132.
    for (int k = 0; k < 28; ++k) {
        const float a = static_cast<float>(k) / 28 * 2 * kPi;
        c.line(x + std::cos(a) * r * 0.15f, y + std::sin(a) * r * 0.15f, x + std::cos(a) * r, y + std::sin(a) * r, 3,
               alpha(col, 220));
    }
    c.glow(x, y, r * 0.6f, alpha(col, 90));
}

void moon(Canvas& c, float x, float y, float r, Colour night)
{
    // The glow must come before both discs, or it would tint the crescent and the disc that cuts
    // it.
    c.glow(x, y, r * 4, {220, 230, 255, 70});
    c.ellipse(x, y, r, r, {250, 248, 230});
    // `night` has to be close to the sky colour behind the moon, because this disc hides part of
    // the bright one instead of removing it. For r = 40 it is centred 18 right and 8 up with
    // radius 36, so the lit part is left on the left side.
    c.ellipse(x + r * 0.45f, y - r * 0.2f, r * 0.9f, r * 0.9f, night); // a crescent
}

// A great tree's crown: many dark leaf masses around a centre.
void crown(Canvas& c, std::uint32_t seed, float x, float y, float spread, Colour leaf)
{
    // `spread` sets how far the centres scatter, up to that far sideways and 0.35 of it up or
    // down. The leaf masses themselves stay 90 to 180 by 60 to 110 pixels in radius whatever the
    // spread, so a small spread gives a dense clump and the crown reaches beyond `spread` by up to
    // 180 pixels.
    Dice d {seed};
    for (int i = 0; i < 46; ++i)
        c.ellipse(x + d.between(-spread, spread), y + d.between(-spread * 0.35f, spread * 0.35f), d.between(90, 180),
                  d.between(60, 110), shade(leaf, d.between(0.75f, 1.2f)));
}

// Stone steps climbing away from the viewer, narrowing as they go.
void steps(Canvas& c, float cx, float bottom, float top, float nearHalf, float farHalf, int count, Colour stone)
{
    // Step 0 is the nearest, at the bottom. The y1 and h1 of one step equal the y0 and h0 of the
    // next, so the bands meet without gaps. With half-widths 300 near and 120 far over 10 steps,
    // the first narrows from 300 to 282. Even steps are darker, which is what makes them readable
    // as steps. All have the same height; the narrowing alone gives the depth.
    for (int i = 0; i < count; ++i) {
        const float t0 = static_cast<float>(i) / count, t1 = static_cast<float>(i + 1) / count;
        const float y0 = bottom - (bottom - top) * t0, y1 = bottom - (bottom - top) * t1;
        const float h0 = nearHalf + (farHalf - nearHalf) * t0, h1 = nearHalf + (farHalf - nearHalf) * t1;
        c.polygon({{cx - h0, y0}, {cx + h0, y0}, {cx + h1, y1}, {cx - h1, y1}}, i % 2 ? stone : shade(stone, 0.85f));
    }
}

// Shared so that a person or material keeps its colour from picture to picture. kOldPaper has a
// second use: notebookOfSuns paints with it to cut a shape out of ink, which works only on a page
// of exactly this colour.
const Colour kSoreiCoat {40, 60, 110}, kPlayer {120, 90, 150}, kInk {60, 50, 70}, kOldPaper {236, 224, 196};

// --- Sorei ---------------------------------------------------------------------------------

void lampRoomOverTheBay(Canvas& c) // the bay under the lamp room's glass, a clear morning
{
    const Frame f(c);
    // The painters work from back to front, so the order of calls is the depth order. The sky ends
    // and the sea begins at the same 0.45 of the height; change one and the other has to follow,
    // or the horizon splits.
    sky(c, {120, 180, 235}, {180, 215, 240}, {240, 235, 220}, f.h * 0.45f);
    sea(c, f.h * 0.45f, {110, 170, 210}, {30, 90, 140}, {255, 255, 240}, 1804, f.w * 0.7f);
    houses(c, 1804, f.h * 0.47f, 50, {230, 220, 205}, {90, 95, 115}, {120, 130, 150}, 0.4f);
    // i % 3 staggers the five boats over three depths, 0.6, 0.65, 0.7, 0.6 and 0.65 of the height,
    // while x runs evenly from 0.15 to 0.83 of the width.
    for (int i = 0; i < 5; ++i)
        boat(c, f.w * (0.15f + 0.17f * static_cast<float>(i)), f.h * (0.6f + 0.05f * static_cast<float>(i % 3)), 26,
             {200, 80, 60});
    // The box starts 10 pixels outside the canvas, so the left upright, 22 wide, covers -21 to 1
    // and is almost out of view. What remains looks like part of a larger window, with four inner
    // uprights. The lower crossbar ends about where the wall painted next begins.
    glazing(c, -10, -10, f.w + 20, f.h * 0.78f, 5, 2, {50, 55, 65}, 22);
    c.rect(0, static_cast<int>(f.h * 0.78f), static_cast<int>(f.w), static_cast<int>(f.h * 0.22f), {70, 70, 80});
    // A lighter strip along the top of the wall, painted over it to give it an edge.
    c.rect(0, static_cast<int>(f.h * 0.78f), static_cast<int>(f.w), 14, {150, 150, 160});
}

void answerInTheFog(Canvas& c) // a small light blinking back out of the fog
{
    const Frame f(c);
    sky(c, {150, 155, 160}, {185, 188, 190}, {200, 200, 200}, f.h);
    c.polygon({{f.w * 0.05f, f.h * 0.2f}, {f.w, f.h * 0.05f}, {f.w, f.h * 0.45f}}, {255, 250, 220, 70}); // the beam
    // Six translucent bands from 0.3 to 0.8 of the height, laid over the beam so that it looks
    // sunk in the fog. The answering light follows them and so is not dulled; painted earlier it
    // would lose its brightness where a band crosses it.
    for (int i = 0; i < 6; ++i)
        c.rect(0, static_cast<int>(f.h * (0.3f + 0.1f * static_cast<float>(i))), static_cast<int>(f.w), 60,
               {230, 230, 232, 60});
    c.glow(f.w * 0.72f, f.h * 0.5f, 60, {255, 210, 120, 220});
    c.ellipse(f.w * 0.72f, f.h * 0.5f, 7, 7, {255, 240, 190});
    c.rect(0, 0, static_cast<int>(f.w * 0.12f), static_cast<int>(f.h), {60, 62, 70}); // the gallery rail post
}

void paintedCeiling(Canvas& c) // the lamp room ceiling: her stars, woken by a torch
{
    const Frame f(c);
    c.verticalGradient({15, 25, 60}, {30, 45, 90});
    Dice d {1807};
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < 70; ++i) {
        const float x = d.next() * f.w, y = d.next() * f.h * 0.75f;
        c.ellipse(x, y, 5, 5, {235, 200, 110});
        // The first 14 of the 70 stars are remembered, to be joined into a constellation once all
        // the dots are down.
        if (i < 14)
            points.emplace_back(x, y);
    }
    // Starts at 1 because each line goes back to the star before it: 14 points give 13 lines, in
    // the order the stars were drawn from the Dice.
    for (std::size_t i = 1; i < points.size(); ++i)
        c.line(points[i - 1].first, points[i - 1].second, points[i].first, points[i].second, 2, {240, 240, 240, 120});
    c.glow(f.w * 0.4f, f.h * 0.35f, f.w * 0.25f, {255, 230, 170, 90}); // the torch's circle
}

void endOfThePier(Canvas& c) // two people at the end of the pier, legs over the water
{
    const Frame f(c);
    sky(c, {200, 170, 140}, {225, 200, 170}, {240, 225, 200}, f.h * 0.5f);
    sea(c, f.h * 0.5f, {160, 170, 180}, {50, 70, 100}, {255, 240, 210}, 1810, f.w * 0.5f);
    // The pier narrows from 0.24 of the width at the bottom edge to 0.06 at its far end. That end,
    // at 0.58 of the height, lies below the horizon at 0.5, so water shows beyond it. The two
    // sitters at 0.485 and 0.525 fit between its far corners at 0.47 and 0.53; narrowing the end
    // would leave them over the sea.
    c.polygon({{f.w * 0.38f, f.h}, {f.w * 0.62f, f.h}, {f.w * 0.53f, f.h * 0.58f}, {f.w * 0.47f, f.h * 0.58f}},
              {120, 100, 85});
    sitting(c, f.w * 0.485f, f.h * 0.59f, 34, kSoreiCoat);
    sitting(c, f.w * 0.525f, f.h * 0.59f, 32, kPlayer);
    gulls(c, 1810, 6, f.h * 0.1f, f.h * 0.35f);
}

void stormInTheLampRoom(Canvas& c) // the lens alight in a storm, three people keeping watch
{
    const Frame f(c);
    c.verticalGradient({20, 25, 40}, {40, 40, 55});
    // Rain goes before the bars, so it falls outside the window. The glow and the lens come after
    // them and therefore stand inside the room.
    rain(c, 1828, 400, {170, 190, 220, 120});
    glazing(c, 0, 0, f.w, f.h * 0.7f, 6, 2, {30, 30, 40}, 26);
    c.glow(f.w * 0.5f, f.h * 0.38f, f.h * 0.45f, {255, 220, 140, 170});
    c.ellipse(f.w * 0.5f, f.h * 0.38f, 90, 150, {250, 230, 170, 230}); // the great lens
    // Bands laid over the lens every 50 pixels, from 150 above its centre to 100 below. Their
    // start, width and spacing are tied to the radii 90 and 150 of the ellipse above, so the two
    // have to be changed together.
    for (int k = 0; k < 6; ++k)
        c.rect(static_cast<int>(f.w * 0.5f - 90), static_cast<int>(f.h * 0.38f - 150 + k * 50), 180, 4,
               {200, 170, 110});
    c.rect(0, static_cast<int>(f.h * 0.7f), static_cast<int>(f.w), static_cast<int>(f.h * 0.3f), {35, 32, 40});
    sitting(c, f.w * 0.2f, f.h * 0.68f, 40, {80, 80, 90});
    sitting(c, f.w * 0.75f, f.h * 0.68f, 38, kSoreiCoat);
    sitting(c, f.w * 0.83f, f.h * 0.68f, 36, kPlayer);
}

void saturnFromTheGallery(Canvas& c) // her telescope on the gallery, Saturn in the eyepiece
{
    const Frame f(c);
    sky(c, {5, 8, 30}, {15, 25, 60}, {40, 50, 90}, f.h);
    stars(c, 1841, 260, f.h);
    c.glow(f.w * 0.68f, f.h * 0.3f, 160, {255, 230, 180, 60});
    c.ellipse(f.w * 0.68f, f.h * 0.3f, 60, 60, {230, 200, 150});
    c.ellipse(f.w * 0.68f, f.h * 0.3f, 140, 26, {220, 200, 160, 170}); // the rings
    // Painted again over the rings, a little higher, so that their far side passes behind the
    // planet while the near side stays in front. On a canvas 1080 high the rings cover 298 to 350
    // and this ellipse reaches from 272 to 332, which leaves the lower edge of the rings showing.
    c.ellipse(f.w * 0.68f, f.h * 0.28f, 60, 30, {230, 200, 150});
    c.line(f.w * 0.2f, f.h * 0.62f, f.w * 0.36f, f.h * 0.44f, 26, {180, 150, 80}); // brass
    // Both legs start from one point on the tube, 0.27 across and 0.55 down, and spread to 0.22
    // and 0.32. Moving the tube means moving this joint too.
    c.line(f.w * 0.27f, f.h * 0.55f, f.w * 0.22f, f.h * 0.75f, 8, {80, 60, 40});
    c.line(f.w * 0.27f, f.h * 0.55f, f.w * 0.32f, f.h * 0.75f, 8, {80, 60, 40});
    for (int i = 0; i < 9; ++i)
        c.rect(static_cast<int>(i * f.w / 8), static_cast<int>(f.h * 0.72f), 10, static_cast<int>(f.h * 0.28f),
               {30, 30, 40});
    c.rect(0, static_cast<int>(f.h * 0.72f), static_cast<int>(f.w), 12, {40, 40, 50});
}

void starLantern(Canvas& c) // the star lantern lit in the shop, her stars on the walls
{
    const Frame f(c);
    c.verticalGradient({150, 95, 55}, {190, 130, 80}); // the whole shop warm with it
    Dice d {1871};
    // These points fall anywhere in the upper 0.8 of the picture, also where the lantern and the
    // counter will be. Both are painted later and hide the ones that fall on them.
    for (int i = 0; i < 120; ++i)
        c.ellipse(d.next() * f.w, d.next() * f.h * 0.8f, 3, 3, {255, 220, 150, 180}); // points of light
    c.line(f.w * 0.45f, 0, f.w * 0.45f, f.h * 0.2f, 3, {30, 20, 15});
    c.glow(f.w * 0.45f, f.h * 0.38f, 300, {255, 200, 120, 120});
    c.ellipse(f.w * 0.45f, f.h * 0.38f, 150, 180, {30, 45, 110});
    // The stars on the lantern itself, offset from its centre, so they have to follow its ellipse
    // if that moves or shrinks.
    for (int i = 0; i < 40; ++i)
        c.ellipse(f.w * 0.45f + d.between(-120, 120), f.h * 0.38f + d.between(-150, 150), 3, 3, {255, 235, 170});
    c.rect(0, static_cast<int>(f.h * 0.78f), static_cast<int>(f.w), static_cast<int>(f.h * 0.22f), {120, 80, 50});
}

void letterAtDawn(Canvas& c) // the letter on his knees, the first sun turning it pink
{
    const Frame f(c);
    sky(c, {120, 110, 170}, {240, 160, 170}, {255, 210, 180}, f.h * 0.48f);
    // The disc has to come before the sea, which hides its lower part and makes the sun look half
    // risen. On a canvas 1080 high it is centred near 508 with radius 40, while the horizon lies
    // near 518. The sea call is given the same x as the sun, so move both together.
    sun(c, f.w * 0.78f, f.h * 0.47f, 40, {255, 200, 160});
    sea(c, f.h * 0.48f, {230, 170, 170}, {90, 80, 130}, {255, 220, 200}, 2081, f.w * 0.78f);
    c.polygon({{0, f.h * 0.62f}, {f.w, f.h * 0.7f}, {f.w, f.h}, {0, f.h}}, {225, 195, 175});
    sitting(c, f.w * 0.3f, f.h * 0.63f, 46, kSoreiCoat);
    // The offsets fit a sitter of size 46 whose base is 0.63 of the height. The knees then reach
    // about 30 pixels above the base, and the letter covers 40 to 70 above it, just over them.
    // Another figure size needs other offsets.
    c.roundedRect(f.w * 0.3f + 8, f.h * 0.63f - 70, 44, 30, 3, {255, 235, 235});
}

void fireworksOverTheLamp(Canvas& c) // the first firework over the bay, brighter than the lamp
{
    const Frame f(c);
    sky(c, {8, 10, 40}, {25, 25, 70}, {60, 50, 100}, f.h * 0.6f);
    firework(c, f.w * 0.35f, f.h * 0.25f, 220, {255, 150, 200});
    firework(c, f.w * 0.58f, f.h * 0.18f, 140, {150, 220, 255});
    // The last argument repeats the x of the larger firework, 0.35 of the width, as letterAtDawn
    // does with its sun.
    sea(c, f.h * 0.6f, {50, 50, 100}, {10, 15, 40}, {255, 180, 220}, 2091, f.w * 0.35f);
    lighthouse(c, f.w * 0.85f, f.h * 0.62f, f.h * 0.3f, true);
}

void supperOnTheRocks(Canvas& c) // a badly cooked fish and three people on the rocks at dusk
{
    const Frame f(c);
    sky(c, {80, 70, 130}, {210, 130, 120}, {250, 190, 130}, f.h * 0.5f);
    sea(c, f.h * 0.5f, {200, 130, 130}, {50, 50, 90}, {255, 210, 160}, 2351);
    c.polygon({{0, f.h * 0.6f},
               {f.w * 0.3f, f.h * 0.55f},
               {f.w * 0.7f, f.h * 0.6f},
               {f.w, f.h * 0.58f},
               {f.w, f.h},
               {0, f.h}},
              {55, 50, 58});
    // The fire stands where the rock edge, falling from 0.55 to 0.6 of the height between 0.3 and
    // 0.7 of the width, is at 0.575, so the flame's foot at 0.58 rests on the rock. The glow goes
    // under the flame and the people, leaving their colours unlit.
    c.glow(f.w * 0.5f, f.h * 0.56f, 120, {255, 160, 80, 200});
    c.polygon({{f.w * 0.48f, f.h * 0.58f}, {f.w * 0.5f, f.h * 0.5f}, {f.w * 0.52f, f.h * 0.58f}}, {255, 190, 90});
    sitting(c, f.w * 0.38f, f.h * 0.58f, 34, {80, 80, 90});
    sitting(c, f.w * 0.58f, f.h * 0.58f, 34, kSoreiCoat);
    sitting(c, f.w * 0.65f, f.h * 0.58f, 32, kPlayer);
}

void stillLensAndFreshGold(Canvas& c) // the lens still and clean, the painted stars touched up in gold
{
    const Frame f(c);
    // One gradient serves as both ceiling and daylight: the gold stars keep to the dark upper 0.3,
    // and the glazing covers 0.32 to 0.77, where the floor begins.
    c.verticalGradient({30, 45, 95}, {210, 220, 230});
    Dice d {2461};
    for (int i = 0; i < 60; ++i)
        c.ellipse(d.next() * f.w, d.next() * f.h * 0.3f, 5, 5, {255, 215, 90});
    glazing(c, 0, f.h * 0.32f, f.w, f.h * 0.45f, 6, 1, {200, 205, 210}, 18);
    c.ellipse(f.w * 0.5f, f.h * 0.55f, 110, 170, {230, 240, 250, 200});
    for (int k = 0; k < 7; ++k)
        c.rect(static_cast<int>(f.w * 0.5f - 110), static_cast<int>(f.h * 0.55f - 170 + k * 48), 220, 3,
               {170, 180, 190});
    shaft(c, f.w * 0.15f, f.h * 0.32f, 160, 260, {255, 255, 240, 60});
    c.rect(0, static_cast<int>(f.h * 0.77f), static_cast<int>(f.w), static_cast<int>(f.h * 0.23f), {120, 120, 130});
}

// --- Tomaru --------------------------------------------------------------------------------

void crackedGoldTrays(Canvas& c) // the first trays out, crusts cracked into gold squares
{
    const Frame f(c);
    c.verticalGradient({110, 70, 40}, {150, 100, 60});
    c.glow(f.w * 0.5f, f.h * 0.2f, f.w * 0.5f, {255, 180, 90, 80});
    for (int t = 0; t < 3; ++t) {
        // Trays start at 0.12, 0.32 and 0.52 of the height and are 0.17 high, leaving a gap of
        // 0.03 between them. The loaves sit at y + 0.085, half a tray down.
        const float y = f.h * (0.12f + 0.2f * static_cast<float>(t));
        c.roundedRect(f.w * 0.12f, y, f.w * 0.76f, f.h * 0.17f, 10, {70, 60, 60});
        for (int i = 0; i < 8; ++i) {
            const float x = f.w * 0.17f + static_cast<float>(i) * f.w * 0.09f;
            c.ellipse(x, y + f.h * 0.085f, 52, 40, {225, 165, 70});
            // Three cuts each way, 14 pixels apart down the loaf and 18 across, make the squares.
            // The upright cuts are measured in fractions of the height but the loaf in pixels: on
            // a canvas 1080 high they reach about 38 above and below its centre, just inside its
            // radius of 40. A much taller canvas would push them past the crust.
            for (int k = -1; k <= 1; ++k) {
                c.line(x - 40, y + f.h * 0.085f + static_cast<float>(k) * 14, x + 40,
                       y + f.h * 0.085f + static_cast<float>(k) * 14, 2, {170, 110, 40});
                c.line(x + static_cast<float>(k) * 18, y + f.h * 0.05f, x + static_cast<float>(k) * 18, y + f.h * 0.12f,
                       2, {170, 110, 40});
            }
        }
    }
}

void notebookOfSuns(Canvas& c) // his father's notebook: suns, moons and fish in pencil
{
    const Frame f(c);
    c.verticalGradient({120, 85, 55}, {100, 70, 45});
    paper(c, f.w * 0.12f, f.h * 0.06f, f.w * 0.37f, f.h * 0.66f, kOldPaper);
    paper(c, f.w * 0.51f, f.h * 0.06f, f.w * 0.37f, f.h * 0.66f, kOldPaper);
    Dice d {3279};
    for (int i = 0; i < 16; ++i) {
        // i % 2 picks the page and i / 2, a deliberate integer division, the row, so the 16
        // drawings fill eight rows on two pages. For i = 5 that is the right page, row 2, at 0.27
        // of the height.
        const float x = f.w * (0.16f + 0.36f * static_cast<float>(i % 2)) + d.between(0, f.w * 0.25f);
        const float y = f.h * 0.12f + static_cast<float>(i / 2) * f.h * 0.075f;
        // The page also depends on the parity of i, so the left page gets suns and moons and the
        // right one fish and houses.
        switch (i % 4) {
        case 0: // a sun
            c.ellipse(x, y, 16, 16, {0, 0, 0, 0});
            // Eight rays, 45 degrees apart, from 14 to 24 pixels out. The disc painted after them
            // has radius 11, which leaves a thin ring of paper between it and the rays.
            for (int k = 0; k < 8; ++k) {
                const float a = static_cast<float>(k) * kPi / 4;
                c.line(x + std::cos(a) * 14, y + std::sin(a) * 14, x + std::cos(a) * 24, y + std::sin(a) * 24, 2, kInk);
            }
            c.ellipse(x, y, 11, 11, kInk);
            break;
        case 1: // a fish
            c.ellipse(x, y, 24, 10, kInk);
            c.polygon({{x + 20, y}, {x + 36, y - 10}, {x + 36, y + 10}}, kInk);
            break;
        case 2: // a moon
            c.ellipse(x, y, 14, 14, kInk);
            // Cuts the crescent by covering part of the ink with the paper's colour, so this disc
            // must come second.
            c.ellipse(x + 6, y - 3, 12, 12, kOldPaper);
            break;
        default: // a little house
            c.rect(static_cast<int>(x - 12), static_cast<int>(y - 4), 24, 18, kInk);
            c.polygon({{x - 16, y - 4}, {x, y - 18}, {x + 16, y - 4}}, kInk);
            break;
        }
        // A line of faint writing beside each drawing. It starts 40 pixels to the right, clear of
        // the widest shape, the fish, whose tail ends at x + 36.
        c.line(x + 40, y, x + d.between(80, 160), y, 2, alpha(kInk, 150));
    }
}

void doughAndLaughter(Canvas& c) // the dough left to rise while two people laugh in the flour
{
    const Frame f(c);
    c.verticalGradient({160, 110, 70}, {130, 90, 60});
    c.rect(0, static_cast<int>(f.h * 0.42f), static_cast<int>(f.w), static_cast<int>(f.h * 0.58f), {190, 150, 105});
    c.ellipse(f.w * 0.5f, f.h * 0.5f, 160, 90, {245, 225, 190});
    c.ellipse(f.w * 0.47f, f.h * 0.46f, 60, 22, {255, 245, 225, 200});
    Dice d {3330};
    // The puffs are translucent, so they thicken where they overlap, and they drift over the dough
    // already painted. The hands come after them and stay clear.
    for (int i = 0; i < 30; ++i)
        c.ellipse(f.w * 0.5f + d.between(-600, 600), f.h * 0.3f + d.between(-160, 120), d.between(20, 70),
                  d.between(15, 40), {255, 250, 240, 90});                 // flour in the air
    c.roundedRect(f.w * 0.18f, f.h * 0.44f, 110, 60, 28, {225, 180, 140}); // hands in the flour
    c.roundedRect(f.w * 0.72f, f.h * 0.46f, 110, 60, 28, {240, 210, 185});
}

void peachAndGull(Canvas& c) // the first white peach eaten on the spot, a gull watching
{
    const Frame f(c);
    sky(c, {110, 170, 220}, {170, 210, 235}, {230, 235, 235}, f.h * 0.5f);
    sea(c, f.h * 0.5f, {90, 150, 190}, {40, 90, 130}, {255, 255, 240}, 3331);
    for (int i = 0; i < 3; ++i) {
        const float x = f.w * (0.12f + 0.14f * static_cast<float>(i));
        c.rect(static_cast<int>(x), static_cast<int>(f.h * 0.48f), 220, 140, {150, 110, 70});
        // k % 3 is the column and k / 3, in integers, the row, giving two rows of three peaches.
        // The upper row is centred 10 pixels below the rim with a radius of 24, so it rises 14
        // pixels out of the box.
        for (int k = 0; k < 6; ++k)
            c.ellipse(x + 30 + static_cast<float>(k % 3) * 70, f.h * 0.48f + 10 + static_cast<float>(k / 3) * 30, 30,
                      24, {250, 215, 200});
    }
    c.rect(static_cast<int>(f.w * 0.76f), static_cast<int>(f.h * 0.3f), 24, static_cast<int>(f.h * 0.7f),
           {100, 80, 60});
    c.ellipse(f.w * 0.765f, f.h * 0.27f, 44, 26, {240, 240, 245}); // the gull on its post
    c.ellipse(f.w * 0.79f, f.h * 0.24f, 18, 16, {240, 240, 245});
    c.polygon({{f.w * 0.8f, f.h * 0.24f}, {f.w * 0.815f, f.h * 0.245f}, {f.w * 0.8f, f.h * 0.25f}}, {240, 180, 60});
    c.ellipse(f.w * 0.6f, f.h * 0.36f, 70, 62, {250, 210, 190});
    c.ellipse(f.w * 0.62f, f.h * 0.33f, 22, 18, {255, 245, 235});
}

void duckShapedLoaf(Canvas& c) // a duck-shaped loaf on the flour sacks, a week of failed bread around it
{
    const Frame f(c);
    c.verticalGradient({80, 55, 40}, {110, 75, 50});
    for (int i = 0; i < 4; ++i)
        c.roundedRect(f.w * (0.1f + 0.2f * static_cast<float>(i)), f.h * 0.38f, f.w * 0.18f, f.h * 0.3f, 40,
                      {215, 200, 170});
    c.ellipse(f.w * 0.5f, f.h * 0.36f, 120, 70, {200, 140, 70}); // the duck
    c.ellipse(f.w * 0.56f, f.h * 0.26f, 50, 44, {200, 140, 70});
    c.polygon({{f.w * 0.585f, f.h * 0.26f}, {f.w * 0.62f, f.h * 0.27f}, {f.w * 0.585f, f.h * 0.285f}}, {170, 100, 40});
    Dice d {3395};
    // A coin toss sets the red channel, giving dark or brown loaves. Both branches are spelled as
    // std::uint8_t so that the choice is a byte already; a plain int picked at run time would be a
    // narrowing conversion inside the braces.
    for (int i = 0; i < 10; ++i)
        c.ellipse(d.between(0.05f, 0.95f) * f.w, f.h * 0.72f + d.between(0, 80), d.between(40, 80), 30,
                  {d.next() < 0.5f ? std::uint8_t {90} : std::uint8_t {180}, 100, 50});
    c.glow(f.w * 0.5f, f.h * 0.1f, 300, {255, 220, 150, 60});
}

void rainOnTheBakeryWindow(Canvas& c) // rain down the window, the empty street under one lamp
{
    const Frame f(c);
    c.verticalGradient({40, 45, 60}, {60, 65, 80});
    houses(c, 3397, f.h * 0.6f, 200, {80, 85, 100}, {40, 45, 60}, {200, 170, 110}, 0.3f);
    c.rect(0, static_cast<int>(f.h * 0.6f), static_cast<int>(f.w), static_cast<int>(f.h * 0.4f), {50, 55, 70});
    c.line(f.w * 0.55f, f.h * 0.2f, f.w * 0.55f, f.h * 0.62f, 8, {30, 30, 35});
    c.glow(f.w * 0.55f, f.h * 0.2f, 220, {255, 200, 120, 150});
    // The pool of light lies flat at 0.62 of the height, where the lamp post ends. Rain and window
    // bars follow, in that order, so the viewer is inside, looking out through wet glass.
    c.ellipse(f.w * 0.55f, f.h * 0.62f, 200, 24, {255, 200, 120, 80});
    rain(c, 3397, 500, {180, 200, 230, 110});
    glazing(c, 0, 0, f.w, f.h * 0.95f, 2, 2, {90, 60, 40}, 40);
}

void handOnThePage(Canvas& c) // his hand flat on the last page: a small figure, a big hand on its head
{
    const Frame f(c);
    c.verticalGradient({120, 85, 55}, {95, 65, 45});
    paper(c, f.w * 0.2f, f.h * 0.05f, f.w * 0.6f, f.h * 0.68f, kOldPaper);
    // Both stick figures end at 0.45 of the height, so the difference in their size shows at the
    // head: 0.3 for the small one, 0.2 for the big one.
    c.ellipse(f.w * 0.44f, f.h * 0.3f, 22, 22, kInk); // the small figure
    c.line(f.w * 0.44f, f.h * 0.33f, f.w * 0.44f, f.h * 0.45f, 5, kInk);
    c.ellipse(f.w * 0.52f, f.h * 0.2f, 30, 30, kInk); // the big one
    c.line(f.w * 0.52f, f.h * 0.24f, f.w * 0.52f, f.h * 0.45f, 6, kInk);
    c.line(f.w * 0.52f, f.h * 0.28f, f.w * 0.45f, f.h * 0.27f, 5, kInk);       // his hand on its head
    // The palm and fingers are slightly translucent, so the page shows faintly through them, and
    // they come after the drawing they rest on.
    c.roundedRect(f.w * 0.6f, f.h * 0.3f, 170, 210, 60, {225, 185, 150, 235}); // a floury palm
    c.roundedRect(f.w * 0.6f, f.h * 0.18f, 34, 130, 16, {225, 185, 150, 235});
    c.roundedRect(f.w * 0.64f, f.h * 0.15f, 34, 150, 16, {225, 185, 150, 235});
    c.roundedRect(f.w * 0.68f, f.h * 0.17f, 34, 140, 16, {225, 185, 150, 235});
    c.ellipse(f.w * 0.66f, f.h * 0.38f, 60, 40, {255, 255, 255, 100});
}

void bakeryAlightAllNight(Canvas& c) // every oven lit, the bakery the one bright window in the street
{
    const Frame f(c);
    sky(c, {10, 12, 35}, {25, 30, 70}, {50, 50, 90}, f.h * 0.6f);
    stars(c, 3605, 160, f.h * 0.4f);
    houses(c, 3605, f.h * 0.7f, 240, {50, 50, 70}, {25, 25, 40}, {60, 60, 80}, 0.3f);
    c.rect(static_cast<int>(f.w * 0.36f), static_cast<int>(f.h * 0.3f), static_cast<int>(f.w * 0.28f),
           static_cast<int>(f.h * 0.4f), {70, 55, 45});
    // The glow spreads over the front of the bakery and its neighbours. The window comes after it
    // and keeps a hard edge, and the two people after that stand dark against the light, their
    // feet on the window's lower edge at 0.6 of the height. The street, painted last, cuts off the
    // glow below 0.7.
    c.glow(f.w * 0.5f, f.h * 0.5f, 420, {255, 170, 80, 150});
    c.rect(static_cast<int>(f.w * 0.39f), static_cast<int>(f.h * 0.38f), static_cast<int>(f.w * 0.22f),
           static_cast<int>(f.h * 0.22f), {255, 190, 100});
    person(c, f.w * 0.45f, f.h * 0.6f, 30, {90, 60, 40});
    person(c, f.w * 0.52f, f.h * 0.6f, 28, {120, 80, 60});
    c.rect(0, static_cast<int>(f.h * 0.7f), static_cast<int>(f.w), static_cast<int>(f.h * 0.3f), {30, 30, 40});
}

void stallUnderTheSuns(Canvas& c) // the stall at the festival under lanterns of suns and fish
{
    const Frame f(c);
    sky(c, {20, 15, 45}, {60, 35, 80}, {120, 70, 100}, f.h * 0.6f);
    for (int i = 0; i < 12; ++i) {
        // i % 2 hangs neighbouring lanterns at 0.16 and 0.2 of the height in turn, like a swaying
        // string, with x from 0.06 to 0.94 of the width.
        const float x = f.w * (0.06f + 0.08f * static_cast<float>(i)), y = f.h * (0.16f + 0.04f * (i % 2));
        lantern(c, x, y, 34, {255, 170, 90, 240});
        c.ellipse(x, y, 9, 9, {160, 80, 30}); // a sun painted on it
    }
    c.rect(static_cast<int>(f.w * 0.25f), static_cast<int>(f.h * 0.34f), static_cast<int>(f.w * 0.5f),
           static_cast<int>(f.h * 0.28f), {190, 70, 50});
    c.rect(static_cast<int>(f.w * 0.25f), static_cast<int>(f.h * 0.34f), static_cast<int>(f.w * 0.5f), 30,
           {250, 240, 225});
    for (int i = 0; i < 9; ++i)
        c.ellipse(f.w * 0.29f + static_cast<float>(i) * f.w * 0.053f, f.h * 0.58f, 38, 26, {230, 170, 70});
    crowd(c, 3606, 22, f.h * 0.92f, 44, {40, 30, 50});
}

void crookedLoafInTheWindow(Canvas& c) // the crooked loaf in the window, fishermen stopping at dawn
{
    const Frame f(c);
    sky(c, {150, 140, 170}, {220, 190, 180}, {250, 220, 190}, f.h * 0.7f);
    // The crowd goes before the glazing, which puts the fishermen outside the window. The counter
    // then starts at 0.65, exactly where the glazing ends, and the loaf comes after it.
    crowd(c, 3607, 5, f.h * 0.55f, 46, {60, 70, 90});
    glazing(c, f.w * 0.05f, f.h * 0.05f, f.w * 0.9f, f.h * 0.6f, 3, 1, {90, 60, 40}, 30);
    c.rect(0, static_cast<int>(f.h * 0.65f), static_cast<int>(f.w), static_cast<int>(f.h * 0.35f), {150, 100, 60});
    c.ellipse(f.w * 0.5f, f.h * 0.6f, 130, 60, {205, 140, 60});
    c.ellipse(f.w * 0.55f, f.h * 0.55f, 60, 40, {205, 140, 60}); // lopsided
}

void goldBarsInTheTeaHouse(Canvas& c) // the empty tea house, sun through the screens in long gold bars
{
    const Frame f(c);
    c.verticalGradient({150, 110, 70}, {120, 85, 55});
    for (int i = 0; i < 5; ++i)
        shaft(c, f.w * (0.05f + 0.18f * static_cast<float>(i)), 0, f.w * 0.08f, f.w * 0.25f, {255, 215, 130, 80});
    for (int t = 0; t < 2; ++t)
        c.roundedRect(f.w * (0.2f + 0.4f * static_cast<float>(t)), f.h * 0.55f, f.w * 0.2f, 40, 8, {90, 60, 40});
    c.ellipse(f.w * 0.3f, f.h * 0.52f, 24, 18, {240, 235, 220});
}

void queueForYuzuBread(Canvas& c) // the queue for yuzu bread past the fish stalls
{
    const Frame f(c);
    sky(c, {120, 180, 230}, {180, 215, 240}, {230, 240, 240}, f.h * 0.4f);
    houses(c, 3618, f.h * 0.45f, 160, {230, 215, 190}, {120, 70, 55}, {120, 120, 140}, 0.5f);
    c.rect(0, static_cast<int>(f.h * 0.45f), static_cast<int>(f.w), static_cast<int>(f.h * 0.55f), {200, 185, 160});
    // The queue recedes to the right: for i from 0 to 13 the feet rise from 0.6 to about 0.5 of
    // the height and the size falls from 30 to 19.6, ending just short of the stall. The colours
    // come from i alone, with remainders that keep the channels below 230, inside a byte; i = 3
    // gives 191, 109, 163.
    for (int i = 0; i < 14; ++i)
        person(c, f.w * (0.08f + 0.06f * static_cast<float>(i)), f.h * (0.6f - 0.008f * static_cast<float>(i)),
               30 - static_cast<float>(i) * 0.8f,
               {static_cast<std::uint8_t>(80 + (i * 37) % 150), static_cast<std::uint8_t>(70 + (i * 53) % 120),
                static_cast<std::uint8_t>(90 + (i * 71) % 140)});
    c.rect(static_cast<int>(f.w * 0.9f), static_cast<int>(f.h * 0.32f), 150, 200, {235, 130, 50}); // the stall
}

// --- Yorito --------------------------------------------------------------------------------

void dustyBarsOfLight(Canvas& c) // light from the high windows across the stacks, damaged books in it
{
    const Frame f(c);
    c.verticalGradient({70, 50, 35}, {95, 70, 48});
    shelves(c, 2631, 0, f.h * 0.08f, f.w * 0.25f, f.h * 0.8f, 6);
    shelves(c, 2632, f.w * 0.75f, f.h * 0.08f, f.w * 0.25f, f.h * 0.8f, 6);
    // The window and the shaft share their x and a width of 90, so the light seems to enter there.
    // Change both together.
    for (int i = 0; i < 3; ++i) {
        const float x = f.w * (0.32f + 0.13f * static_cast<float>(i));
        c.rect(static_cast<int>(x), static_cast<int>(f.h * 0.02f), 90, 70, {220, 230, 240});
        shaft(c, x, f.h * 0.08f, 90, 160, {255, 240, 200, 70});
    }
    for (int i = 0; i < 7; ++i) // books standing open to dry
        c.polygon({{f.w * (0.32f + 0.05f * static_cast<float>(i)), f.h * 0.62f},
                   {f.w * (0.34f + 0.05f * static_cast<float>(i)), f.h * 0.52f},
                   {f.w * (0.36f + 0.05f * static_cast<float>(i)), f.h * 0.62f}},
                  {200, 180, 150});
}

void boatsInTheMargins(Canvas& c) // the diary's pages: little boats and weather notes
{
    const Frame f(c);
    c.verticalGradient({90, 60, 40}, {70, 48, 32});
    paper(c, f.w * 0.15f, f.h * 0.08f, f.w * 0.7f, f.h * 0.62f, {230, 225, 205});
    c.line(f.w * 0.5f, f.h * 0.08f, f.w * 0.5f, f.h * 0.7f, 3, {180, 170, 150});
    // Nine ruled lines on either side of the fold. The second column is the first moved by 0.35 of
    // the width, so the lines cover 0.19 to 0.45 and 0.54 to 0.8 and leave the fold at 0.5 free.
    // The boats are drawn over them.
    for (int r = 0; r < 9; ++r)
        for (int side = 0; side < 2; ++side)
            c.line(f.w * (0.19f + 0.35f * static_cast<float>(side)), f.h * (0.14f + 0.06f * static_cast<float>(r)),
                   f.w * (0.45f + 0.35f * static_cast<float>(side)), f.h * (0.14f + 0.06f * static_cast<float>(r)), 2,
                   {120, 120, 130});
    boat(c, f.w * 0.3f, f.h * 0.5f, 40, {120, 120, 130});
    boat(c, f.w * 0.68f, f.h * 0.3f, 30, {120, 120, 130});
    c.line(f.w * 0.8f, f.h * 0.75f, f.w * 0.6f, f.h * 0.55f, 10, {200, 200, 210}); // the paper knife
}

void pagesOnTheLine(Canvas& c) // the meadow full of pages pegged out like pale birds
{
    const Frame f(c);
    sky(c, {100, 170, 230}, {170, 210, 240}, {230, 240, 240}, f.h * 0.5f);
    hills(c, 2651, 0, f.h * 0.55f, f.h * 0.45f, {110, 160, 100});
    c.rect(0, static_cast<int>(f.h * 0.58f), static_cast<int>(f.w), static_cast<int>(f.h * 0.42f), {120, 180, 100});
    Dice d {2651};
    for (int line = 0; line < 3; ++line) {
        const float y = f.h * (0.2f + 0.12f * static_cast<float>(line));
        c.line(0, y, f.w, y + 30, 2, {80, 80, 80});
        // A page is at most 54 pixels wide, from x - 4 to x + 50, and the step is at least 60, so
        // neighbours on a line do not touch. The step has to stay positive or the loop would not
        // end.
        for (float x = 40; x < f.w; x += d.between(60, 110)) {
            const float tilt = d.between(-10, 10);
            // The cord drops 30 pixels over the full width, and y + x / f.w * 30 is its height at
            // x, so the upper left corner hangs right on it. `tilt` shifts the right-hand side
            // alone, which makes the page look caught by the wind.
            c.polygon(
                {{x, y + x / f.w * 30}, {x + 50, y + x / f.w * 30 + tilt}, {x + 46, y + 70 + tilt}, {x - 4, y + 70}},
                {250, 248, 240, 235});
        }
    }
}

void mapWithAFishForNorth(Canvas& c) // the map: pencil waves, named rocks, a fish for north
{
    const Frame f(c);
    c.verticalGradient({60, 45, 35}, {50, 38, 30});
    paper(c, f.w * 0.1f, f.h * 0.05f, f.w * 0.8f, f.h * 0.68f, kOldPaper);
    for (int r = 0; r < 7; ++r)
        for (int k = 0; k < 10; ++k) {
            const float x = f.w * (0.14f + 0.07f * static_cast<float>(k)),
                        y = f.h * (0.3f + 0.05f * static_cast<float>(r));
            // Two strokes, up 8 and down 8 over 60 pixels, make one wave.
            c.line(x, y, x + 30, y - 8, 2, {110, 110, 120});
            c.line(x + 30, y - 8, x + 60, y, 2, {110, 110, 120});
        }
    c.polygon({{f.w * 0.1f, f.h * 0.05f},
               {f.w * 0.9f, f.h * 0.05f},
               {f.w * 0.9f, f.h * 0.2f},
               {f.w * 0.6f, f.h * 0.28f},
               {f.w * 0.3f, f.h * 0.22f},
               {f.w * 0.1f, f.h * 0.26f}},
              {205, 190, 160});                                                  // the coast
    c.line(f.w * 0.62f, f.h * 0.5f, f.w * 0.68f, f.h * 0.56f, 5, {170, 40, 40}); // the cross
    c.line(f.w * 0.68f, f.h * 0.5f, f.w * 0.62f, f.h * 0.56f, 5, {170, 40, 40});
    c.ellipse(f.w * 0.2f, f.h * 0.58f, 50, 50, {0, 0, 0, 0});
    // Four arms at right angles. With k = 3 the sine is -1, which points up the page, and the fish
    // sits above that arm: it is centred 78 pixels up with a half-height of 9, so it clears the
    // arm's end at 60.
    for (int k = 0; k < 4; ++k) {
        const float a = static_cast<float>(k) * kPi / 2;
        c.line(f.w * 0.2f, f.h * 0.58f, f.w * 0.2f + std::cos(a) * 60, f.h * 0.58f + std::sin(a) * 60, 3, kInk);
    }
    c.ellipse(f.w * 0.2f, f.h * 0.58f - 78, 20, 9, kInk); // the fish pointing north
    c.polygon(
        {{f.w * 0.2f - 16, f.h * 0.58f - 78}, {f.w * 0.2f - 30, f.h * 0.58f - 86}, {f.w * 0.2f - 30, f.h * 0.58f - 70}},
        kInk);
}

void theCove(Canvas& c) // a crescent of white sand between cliffs, open only to the sea
{
    const Frame f(c);
    sky(c, {120, 180, 210}, {190, 220, 215}, {240, 240, 225}, f.h * 0.45f);
    sea(c, f.h * 0.45f, {140, 190, 195}, {40, 100, 115}, {255, 255, 240}, 3805, f.w * 0.5f);
    c.polygon({{0, 0}, {f.w * 0.22f, f.h * 0.1f}, {f.w * 0.3f, f.h * 0.7f}, {f.w * 0.2f, f.h}, {0, f.h}}, {95, 90, 85});
    c.polygon({{f.w, 0}, {f.w * 0.78f, f.h * 0.15f}, {f.w * 0.7f, f.h * 0.7f}, {f.w * 0.8f, f.h}, {f.w, f.h}},
              {85, 80, 75});
    // The sand comes after the cliffs and reaches from 0.25 to 0.75 of the width, while the
    // cliffs' inner edges stand at 0.3 and 0.7 near that height. It overlaps their feet, so no sea
    // shows between rock and beach.
    c.ellipse(f.w * 0.5f, f.h * 0.72f, f.w * 0.25f, f.h * 0.08f, {245, 240, 220});
    c.line(f.w * 0.255f, f.h * 0.35f, f.w * 0.265f, f.h * 0.45f, 4, {60, 55, 55}); // T and C on the wall
    c.line(f.w * 0.245f, f.h * 0.35f, f.w * 0.275f, f.h * 0.35f, 4, {60, 55, 55});
    person(c, f.w * 0.46f, f.h * 0.7f, 26, {60, 130, 90});
    person(c, f.w * 0.5f, f.h * 0.7f, 25, kPlayer);
}

void harbourOnBlueLantern(Canvas& c) // her lantern: the harbour at night painted white on blue
{
    const Frame f(c);
    c.verticalGradient({30, 25, 30}, {45, 35, 35});
    c.ellipse(f.w * 0.5f, f.h * 0.4f, f.w * 0.3f, f.h * 0.36f, {25, 50, 120});
    for (int k = 0; k < 7; ++k)
        c.rect(static_cast<int>(f.w * 0.22f), static_cast<int>(f.h * (0.1f + 0.09f * static_cast<float>(k))),
               static_cast<int>(f.w * 0.56f), 3, {20, 40, 95});
    Dice d {3806};
    for (int i = 0; i < 50; ++i)
        c.ellipse(f.w * 0.5f + d.between(-420, 420), f.h * 0.2f + d.between(-100, 60), 3, 3, {250, 250, 255});
    // Four hulls in a row, each 0.04 of the width at the rim and 0.02 at the keel. Like the stars
    // and the cove, they must stay inside the lantern's ellipse to look painted on it.
    for (int i = 0; i < 4; ++i)
        c.polygon({{f.w * (0.35f + 0.08f * static_cast<float>(i)), f.h * 0.5f},
                   {f.w * (0.39f + 0.08f * static_cast<float>(i)), f.h * 0.5f},
                   {f.w * (0.38f + 0.08f * static_cast<float>(i)), f.h * 0.53f},
                   {f.w * (0.36f + 0.08f * static_cast<float>(i)), f.h * 0.53f}},
                  {250, 250, 255});                                   // white boats
    c.ellipse(f.w * 0.62f, f.h * 0.6f, 60, 16, {250, 250, 255, 220}); // the cove
    c.glow(f.w * 0.62f, f.h * 0.58f, 30, {255, 240, 200, 220});
}

void readingToTheTeaHouse(Canvas& c) // one standing reader, a quiet room, rain on the screens
{
    const Frame f(c);
    c.verticalGradient({170, 150, 120}, {140, 120, 95});
    for (int i = 0; i < 6; ++i)
        c.rect(static_cast<int>(f.w * (0.05f + 0.155f * static_cast<float>(i))), static_cast<int>(f.h * 0.05f),
               static_cast<int>(f.w * 0.14f), static_cast<int>(f.h * 0.35f), {225, 220, 205});
    rain(c, 3821, 120, {150, 160, 180, 90});
    person(c, f.w * 0.5f, f.h * 0.64f, 46, {60, 130, 90});
    // The offsets belong to a figure of size 46, whose head covers about 88 to 132 pixels above
    // the feet. The book covers 80 to 120, so it hides the lower part of the head, as if held up
    // to read.
    c.roundedRect(f.w * 0.5f - 30, f.h * 0.64f - 120, 60, 40, 4, {240, 235, 220}); // the book
    crowd(c, 3821, 18, f.h * 0.95f, 34, {90, 70, 60});
}

void lanternInItsBox(Canvas& c) // the blue lantern in its box on the table, glowing faintly
{
    const Frame f(c);
    c.verticalGradient({25, 20, 20}, {45, 35, 30});
    c.rect(0, static_cast<int>(f.h * 0.55f), static_cast<int>(f.w), static_cast<int>(f.h * 0.45f), {80, 55, 40});
    // The box is painted in two parts around the lantern: this back panel first, the front last.
    // Both end at 0.62 of the height. On a canvas 1080 high the front starts near 497 and the
    // lantern reaches down to about 540, so its lowest 43 pixels are hidden and it sits in the box
    // instead of before it.
    c.rect(static_cast<int>(f.w * 0.34f), static_cast<int>(f.h * 0.3f), static_cast<int>(f.w * 0.32f),
           static_cast<int>(f.h * 0.32f), {150, 120, 80});
    c.glow(f.w * 0.5f, f.h * 0.38f, 260, {120, 150, 255, 90});
    c.ellipse(f.w * 0.5f, f.h * 0.38f, 150, 130, {35, 60, 140});
    c.ellipse(f.w * 0.55f, f.h * 0.45f, 40, 10, {230, 235, 255, 200});
    c.rect(static_cast<int>(f.w * 0.34f), static_cast<int>(f.h * 0.46f), static_cast<int>(f.w * 0.32f),
           static_cast<int>(f.h * 0.16f), {130, 100, 65}); // the box's front
}

void matchStruckAtTheStage(Canvas& c) // the square at the last word, the blue lantern lit at last
{
    const Frame f(c);
    sky(c, {10, 10, 35}, {30, 25, 70}, {70, 50, 100}, f.h * 0.6f);
    lanternStrings(c, 3869, 2, f.h * 0.08f, 40);
    c.rect(static_cast<int>(f.w * 0.3f), static_cast<int>(f.h * 0.45f), static_cast<int>(f.w * 0.4f), 30,
           {110, 80, 55}); // the stage
    // The reader's feet are at 0.45 of the height, the top edge of the stage.
    person(c, f.w * 0.5f, f.h * 0.45f, 34, {60, 130, 90});
    c.glow(f.w * 0.62f, f.h * 0.4f, 200, {140, 170, 255, 160});
    c.ellipse(f.w * 0.62f, f.h * 0.4f, 50, 56, {60, 100, 210});
    crowd(c, 3869, 40, f.h * 0.92f, 36, {35, 30, 50});
}

void emptyFishMarket(Canvas& c) // the fish market at first light, wet stone, an old man at his nets
{
    const Frame f(c);
    sky(c, {150, 160, 175}, {190, 195, 200}, {215, 210, 205}, f.h * 0.4f);
    c.rect(0, static_cast<int>(f.h * 0.4f), static_cast<int>(f.w), static_cast<int>(f.h * 0.6f), {110, 115, 125});
    for (int i = 0; i < 8; ++i)
        c.ellipse(f.w * (0.1f + 0.11f * static_cast<float>(i)), f.h * (0.7f + 0.04f * (i % 3)), 90, 10,
                  {200, 210, 225, 120}); // puddles
    for (int i = 0; i < 3; ++i)
        c.rect(static_cast<int>(f.w * (0.1f + 0.3f * static_cast<float>(i))), static_cast<int>(f.h * 0.3f),
               static_cast<int>(f.w * 0.2f), static_cast<int>(f.h * 0.15f), {140, 120, 100});
    sitting(c, f.w * 0.6f, f.h * 0.62f, 40, {70, 70, 80});
    // Twelve strands, 12 pixels apart at the top and 16 at the bottom, so the net widens as it
    // falls. It comes after the sitter in order to lie over him.
    for (int k = 0; k < 12; ++k) // the net over his knees
        c.line(f.w * 0.62f + static_cast<float>(k) * 12, f.h * 0.52f, f.w * 0.58f + static_cast<float>(k) * 16,
               f.h * 0.66f, 1.5f, {200, 190, 160, 200});
    gulls(c, 3871, 5, f.h * 0.05f, f.h * 0.25f);
}

// --- Nagimori ------------------------------------------------------------------------------

void townFromTheTopStep(Canvas& c) // the whole town below the top step, the sea like hammered tin
{
    const Frame f(c);
    sky(c, {150, 170, 200}, {200, 210, 220}, {225, 225, 225}, f.h * 0.35f);
    sea(c, f.h * 0.35f, {200, 205, 210}, {140, 150, 165}, {255, 255, 255}, 3901);
    houses(c, 3901, f.h * 0.55f, 70, {200, 195, 185}, {90, 90, 105}, {120, 120, 140}, 0.3f);
    lighthouse(c, f.w * 0.85f, f.h * 0.42f, f.h * 0.12f, false);
    steps(c, f.w * 0.5f, f.h, f.h * 0.6f, f.w * 0.3f, f.w * 0.12f, 10, {150, 145, 140});
}

void paperWishesInTheWind(Canvas& c) // a thousand paper wishes fluttering in the branches
{
    const Frame f(c);
    sky(c, {120, 160, 200}, {170, 200, 215}, {210, 220, 220}, f.h);
    crown(c, 3904, f.w * 0.5f, f.h * 0.35f, f.w * 0.55f, {45, 80, 55});
    Dice d {3904};
    for (int i = 0; i < 260; ++i) {
        // One tilt per slip moves its right side up or down and its lower right corner sideways,
        // so the paper seems to twist.
        const float x = d.next() * f.w, y = d.between(f.h * 0.1f, f.h * 0.7f), tilt = d.between(-8, 8);
        c.polygon({{x, y}, {x + 10, y + tilt}, {x + 12 + tilt, y + 26}, {x + 2, y + 24}}, {250, 250, 245, 230});
    }
}

void underTheGreatBranches(Canvas& c) // the Old Lady's branches over the courtyard, seen from below
{
    const Frame f(c);
    sky(c, {170, 200, 220}, {200, 215, 215}, {220, 225, 215}, f.h);
    c.polygon({{f.w * 0.45f, f.h}, {f.w * 0.55f, f.h}, {f.w * 0.53f, f.h * 0.4f}, {f.w * 0.47f, f.h * 0.4f}},
              {60, 45, 35});
    for (int k = 0; k < 6; ++k) {
        // The angles run from 1.1 to 1.9 times kPi, that is 198 to 342 degrees, all in the upper
        // half, so the branches fan out upwards from the trunk. k % 3 varies their width over 30,
        // 24 and 18. The crown follows and covers leaves over the wood.
        const float a = kPi * (1.1f + 0.16f * static_cast<float>(k));
        c.line(f.w * 0.5f, f.h * 0.45f, f.w * 0.5f + std::cos(a) * f.w * 0.5f, f.h * 0.45f + std::sin(a) * f.h * 0.5f,
               30 - static_cast<float>(k % 3) * 6, {55, 42, 32});
    }
    crown(c, 4012, f.w * 0.5f, f.h * 0.08f, f.w * 0.7f, {35, 70, 45});
}

void groveOfTaggedSaplings(Canvas& c) // the young camphors in rows, each with its wooden tag
{
    const Frame f(c);
    sky(c, {150, 200, 230}, {200, 225, 235}, {240, 240, 225}, f.h * 0.4f);
    c.polygon({{0, f.h * 0.45f}, {f.w, f.h * 0.35f}, {f.w, f.h}, {0, f.h}}, {110, 150, 90});
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 7; ++k) {
            const float x = f.w * (0.08f + 0.13f * static_cast<float>(k)) + static_cast<float>(r) * 30;
            // The term with x follows the slope of the ground, whose edge climbs from 0.45 to 0.35
            // of the height. The rows climb slightly less, by 0.08, so the first one stays on the
            // grass: at the right edge it would stand at 0.37.
            const float y = f.h * (0.45f + 0.13f * static_cast<float>(r)) - x / f.w * f.h * 0.08f;
            // Rows nearer the viewer are larger, 1, 1.35 and 1.7 times, and are painted later, so
            // they overlap those behind. In any row the leaves reach down to 60 * s and the trunk
            // up to 70 * s, which joins them.
            const float s = 1.0f + 0.35f * static_cast<float>(r);
            c.line(x, y, x, y - 70 * s, 5 * s, {90, 65, 45});
            c.ellipse(x, y - 90 * s, 34 * s, 30 * s, {60, 120, 70});
            c.rect(static_cast<int>(x + 4), static_cast<int>(y - 30 * s), static_cast<int>(14 * s),
                   static_cast<int>(10 * s), {220, 200, 160});
        }
}

void shadowDownTheSteps(Canvas& c) // the evening sun laying the tree's shadow down the steps
{
    const Frame f(c);
    sky(c, {120, 80, 110}, {240, 150, 90}, {255, 200, 120}, f.h * 0.5f);
    steps(c, f.w * 0.5f, f.h, f.h * 0.3f, f.w * 0.35f, f.w * 0.08f, 16, {215, 160, 110});
    // Translucent, so the steps show through. It starts where they end, at 0.3 of the height, and
    // widens towards the viewer as they do.
    c.polygon({{f.w * 0.48f, f.h * 0.3f}, {f.w * 0.52f, f.h * 0.3f}, {f.w * 0.62f, f.h}, {f.w * 0.36f, f.h}},
              {60, 40, 50, 170}); // the shadow
    crown(c, 4024, f.w * 0.5f, f.h * 0.12f, f.w * 0.3f, {40, 45, 40});
}

void lightningOverTheBay(Canvas& c) // lightning over the bay, the hollow branch swinging
{
    const Frame f(c);
    sky(c, {20, 20, 35}, {40, 40, 60}, {60, 60, 80}, f.h);
    rain(c, 4028, 600, {170, 180, 220, 120});
    float x = f.w * 0.3f, y = 0;
    // Every segment starts where the last one ended, which is why nx and ny are copied back. The
    // steps alternate between 30 left and 40 right, so after eight the bolt has drifted 40 pixels
    // right and fallen 0.56 of the height.
    for (int k = 0; k < 8; ++k) { // the bolt
        const float nx = x + ((k % 2) ? 40.0f : -30.0f), ny = y + f.h * 0.07f;
        c.line(x, y, nx, ny, 7, {240, 240, 255});
        x = nx, y = ny;
    }
    c.glow(f.w * 0.3f, f.h * 0.3f, 400, {220, 220, 255, 80});
    c.line(f.w, f.h * 0.2f, f.w * 0.55f, f.h * 0.45f, 40, {25, 20, 20}); // the branch
    c.line(f.w * 0.7f, f.h * 0.35f, f.w * 0.62f, f.h * 0.2f, 16, {25, 20, 20});
    crown(c, 4029, f.w * 0.6f, f.h * 0.42f, f.w * 0.12f, {20, 25, 25});
}

void pathOfPolishedLanterns(Canvas& c) // the polished lanterns in a line toward the wounded tree, by moonlight
{
    const Frame f(c);
    sky(c, {10, 15, 40}, {30, 40, 80}, {60, 70, 110}, f.h * 0.6f);
    stars(c, 4109, 120, f.h * 0.4f);
    // The last colour is the one that cuts the crescent, so it has to be changed along with the
    // sky.
    moon(c, f.w * 0.8f, f.h * 0.15f, 40, {20, 30, 65});
    crown(c, 4109, f.w * 0.5f, f.h * 0.22f, f.w * 0.2f, {20, 35, 30});
    c.rect(static_cast<int>(f.w * 0.49f), static_cast<int>(f.h * 0.25f), 40, static_cast<int>(f.h * 0.2f),
           {30, 25, 25});
    c.rect(0, static_cast<int>(f.h * 0.45f), static_cast<int>(f.w), static_cast<int>(f.h * 0.55f), {40, 40, 55});
    for (int i = 0; i < 10; ++i) {
        // t runs from 0 to 0.9 and never reaches 1, so the two rows close in on the tree without
        // meeting: the last pair stands 0.0225 of the width from the middle. The size falls from
        // 26.4 to 6.6 and y from 0.95 to 0.5 of the height.
        const float t = static_cast<float>(i) / 10;
        lantern(c, f.w * (0.5f - 0.45f * (1 - t) * 0.5f), f.h * (0.95f - 0.5f * t), 22 * (1.2f - t),
                {255, 200, 110, 240});
        lantern(c, f.w * (0.5f + 0.45f * (1 - t) * 0.5f), f.h * (0.95f - 0.5f * t), 22 * (1.2f - t),
                {255, 200, 110, 240});
    }
}

void webOfCablesAndProps(Canvas& c) // the Old Lady in cables and props at noon, people at her feet
{
    const Frame f(c);
    sky(c, {110, 170, 230}, {170, 210, 240}, {230, 240, 240}, f.h);
    c.rect(static_cast<int>(f.w * 0.46f), static_cast<int>(f.h * 0.25f), 150, static_cast<int>(f.h * 0.5f),
           {70, 50, 38});
    crown(c, 4146, f.w * 0.5f, f.h * 0.18f, f.w * 0.45f, {45, 90, 55});
    // Cables run from evenly spaced points on the ground to points 30 pixels apart near the top of
    // the trunk, in the same left-to-right order, so they do not cross. They come after the crown
    // to show against the leaves, and the ground painted later covers their feet.
    for (int k = 0; k < 8; ++k)
        c.line(f.w * (0.05f + 0.13f * static_cast<float>(k)), f.h * 0.75f, f.w * 0.5f + static_cast<float>(k - 4) * 30,
               f.h * 0.2f, 3, {60, 60, 60});
    for (int k = 0; k < 4; ++k)
        c.line(f.w * (0.2f + 0.2f * static_cast<float>(k)), f.h * 0.75f, f.w * (0.3f + 0.13f * static_cast<float>(k)),
               f.h * 0.32f, 16, {150, 120, 80});
    c.rect(0, static_cast<int>(f.h * 0.75f), static_cast<int>(f.w), static_cast<int>(f.h * 0.25f), {170, 160, 150});
    crowd(c, 4146, 20, f.h * 0.78f, 26, {90, 80, 100});
}

void sawdustLikeGoldSnow(Canvas& c) // the saw going in, sawdust falling like gold snow
{
    const Frame f(c);
    c.verticalGradient({230, 190, 120}, {200, 150, 90});
    c.line(f.w * 0.1f, f.h * 0.2f, f.w, f.h * 0.35f, 70, {80, 60, 45});           // the limb
    c.line(f.w * 0.45f, f.h * 0.9f, f.w * 0.55f, f.h * 0.3f, 10, {140, 110, 70}); // the ladder
    c.line(f.w * 0.5f, f.h * 0.92f, f.w * 0.6f, f.h * 0.32f, 10, {140, 110, 70});
    // The rungs climb with the ladder: the rails move 0.1 of the width over 0.6 of the height, and
    // one rung to the next moves 0.012 over 0.07, nearly the same slant. If a rail's ends change,
    // these factors must too.
    for (int k = 0; k < 8; ++k)
        c.line(f.w * (0.46f + 0.012f * static_cast<float>(k)), f.h * (0.85f - 0.07f * static_cast<float>(k)),
               f.w * (0.51f + 0.012f * static_cast<float>(k)), f.h * (0.86f - 0.07f * static_cast<float>(k)), 6,
               {140, 110, 70});
    Dice d {4149};
    // The dust starts at 0.3 of the height, just under the limb at that x, and falls to the bottom
    // edge. The climber is painted after it and stays clear of specks.
    for (int i = 0; i < 400; ++i)
        c.ellipse(f.w * 0.6f + d.between(-300, 300), d.between(f.h * 0.3f, f.h), 3, 3, {255, 220, 120, 200});
    person(c, f.w * 0.57f, f.h * 0.38f, 30, {235, 235, 240});
}

void danceFacingTheTown(Canvas& c) // white silk turning under the wounded tree, facing the lanterns
{
    const Frame f(c);
    sky(c, {10, 10, 35}, {35, 30, 70}, {80, 60, 100}, f.h * 0.6f);
    crown(c, 4172, f.w * 0.5f, f.h * 0.08f, f.w * 0.5f, {20, 35, 30});
    c.rect(0, static_cast<int>(f.h * 0.55f), static_cast<int>(f.w), static_cast<int>(f.h * 0.45f), {50, 45, 55});
    c.glow(f.w * 0.5f, f.h * 0.45f, 260, {255, 255, 240, 90});
    c.ellipse(f.w * 0.5f, f.h * 0.3f, 22, 26, {240, 220, 200});
    c.polygon({{f.w * 0.5f, f.h * 0.33f}, {f.w * 0.62f, f.h * 0.55f}, {f.w * 0.38f, f.h * 0.55f}}, {245, 245, 250});
    // One sleeve rises and the other falls from the same shoulder point, which gives the turn.
    c.line(f.w * 0.5f, f.h * 0.36f, f.w * 0.62f, f.h * 0.3f, 12, {245, 245, 250}); // sleeves in the turn
    c.line(f.w * 0.5f, f.h * 0.36f, f.w * 0.38f, f.h * 0.42f, 12, {245, 245, 250});
    for (int i = 0; i < 14; ++i)
        lantern(c, f.w * (0.04f + 0.07f * static_cast<float>(i)), f.h * 0.7f, 18, {120, 220, 150, 240});
    crowd(c, 4172, 30, f.h * 0.95f, 30, {30, 30, 45});
}

void theFortyFirstBeat(Canvas& c) // the great drum on the hill at night, lanterns down the steps
{
    const Frame f(c);
    sky(c, {15, 15, 40}, {40, 35, 80}, {90, 70, 110}, f.h * 0.7f);
    stars(c, 4180, 140, f.h * 0.45f);
    steps(c, f.w * 0.5f, f.h, f.h * 0.55f, f.w * 0.28f, f.w * 0.1f, 12, {90, 85, 95});
    for (int i = 0; i < 12; ++i) {
        // The lanterns follow the edges of the steps above. At the same t a step is 0.28 - 0.18 *
        // t of the width to either side and these stand at 0.3 - 0.18 * t, always 0.02 outside,
        // with the same y of 1 - 0.45 * t. Change the arguments of steps and this formula has to
        // follow.
        const float t = static_cast<float>(i) / 12;
        lantern(c, f.w * 0.5f - (f.w * 0.3f - f.w * 0.18f * t), f.h * (1 - 0.45f * t), 14, {120, 220, 150, 230});
        lantern(c, f.w * 0.5f + (f.w * 0.3f - f.w * 0.18f * t), f.h * (1 - 0.45f * t), 14, {120, 220, 150, 230});
    }
    // The wood first, then a smaller skin over it, leaving a rim 40 pixels wide at the sides and
    // 30 above and below.
    c.ellipse(f.w * 0.5f, f.h * 0.38f, 170, 140, {120, 60, 40}); // the drum
    c.ellipse(f.w * 0.5f, f.h * 0.38f, 130, 110, {220, 200, 170});
    c.line(f.w * 0.36f, f.h * 0.18f, f.w * 0.42f, f.h * 0.3f, 8, {90, 60, 40});
    c.line(f.w * 0.64f, f.h * 0.18f, f.w * 0.58f, f.h * 0.3f, 8, {90, 60, 40});
}

// --- kPictures -----------------------------------------------------------------------------

struct Picture {
    // The key that callers pass in. It must be unique, since the search stops at the first match.
    int id;
    // A view of a string literal, which lives as long as the program, so nothing has to own it.
    std::string_view name;
    // A plain function pointer, which lets the whole table be constexpr.
    void (*paint)(Canvas&);
};

// The rows follow the route and are not sorted by id: 2631 comes after 3618, so a binary search
// would fail. The size has to match the number of rows. Too many rows do not compile, but too few
// leave a row with id 0 and a null painter, which findPicture(0) would then return.
constexpr std::array<Picture, 44> kPictures {{
    {1804, "The lamp room over the bay", lampRoomOverTheBay},
    {1805, "A light answering through the fog", answerInTheFog},
    {1807, "The painted ceiling of stars", paintedCeiling},
    {1810, "At the end of the pier", endOfThePier},
    {1828, "A storm in the lamp room", stormInTheLampRoom},
    {1841, "Saturn from the gallery", saturnFromTheGallery},
    {1871, "The star lantern lit", starLantern},
    {2081, "The letter at dawn", letterAtDawn},
    {2091, "Fireworks over the lamp", fireworksOverTheLamp},
    {2351, "Supper on the rocks", supperOnTheRocks},
    {2461, "The still lens and fresh gold", stillLensAndFreshGold},
    {3278, "Crusts cracked into gold", crackedGoldTrays},
    {3279, "A notebook of suns and fish", notebookOfSuns},
    {3330, "Dough rising through the laughter", doughAndLaughter},
    {3331, "A white peach and a gull", peachAndGull},
    {3395, "The duck-shaped loaf", duckShapedLoaf},
    {3397, "Rain on the bakery window", rainOnTheBakeryWindow},
    {3602, "A floury hand on the last page", handOnThePage},
    {3605, "The bakery alight all night", bakeryAlightAllNight},
    {3606, "The stall under the suns", stallUnderTheSuns},
    {3607, "The crooked loaf in the window", crookedLoafInTheWindow},
    {3614, "Gold bars in the tea house", goldBarsInTheTeaHouse},
    {3618, "The queue for yuzu bread", queueForYuzuBread},
    {2631, "Dusty bars of light in the stacks", dustyBarsOfLight},
    {2641, "Boats in the diary's margins", boatsInTheMargins},
    {2651, "Pages drying on the line", pagesOnTheLine},
    {3788, "A map with a fish for north", mapWithAFishForNorth},
    {3805, "The cove at low tide", theCove},
    {3806, "The harbour on the blue lantern", harbourOnBlueLantern},
    {3821, "Reading to the tea house", readingToTheTeaHouse},
    {3822, "The lantern in its box", lanternInItsBox},
    {3869, "A match struck at the stage", matchStruckAtTheStage},
    {3871, "The empty fish market", emptyFishMarket},
    {3901, "The town from the top step", townFromTheTopStep},
    {3904, "Paper wishes in the wind", paperWishesInTheWind},
    {4012, "Under the great branches", underTheGreatBranches},
    {4014, "The grove of tagged saplings", groveOfTaggedSaplings},
    {4024, "The tree's shadow down the steps", shadowDownTheSteps},
    {4028, "Lightning over the bay", lightningOverTheBay},
    {4109, "A path of polished lanterns", pathOfPolishedLanterns},
    {4146, "A web of cables and props", webOfCablesAndProps},
    {4149, "Sawdust like gold snow", sawdustLikeGoldSnow},
    {4172, "The dance facing the town", danceFacingTheTown},
    {4180, "The forty-first beat", theFortyFirstBeat},
}};

// A linear search, giving nullptr for an unknown id. The loop has to bind by reference: the
// pointer returned then refers to the table itself, valid for the whole run, and not to a loop
// copy that is gone on return.
const Picture* findPicture(int id)
{
    for (const auto& p : kPictures)
        if (p.id == id)
            return &p;
    return nullptr;
}

} // namespace

// An unknown id is turned away before the canvas is touched, so the caller's canvas stays as it
// was.
bool paintGallery(Canvas& c, int id)
{
    const Picture* picture = findPicture(id);
    if (!picture)
        return false;
    picture->paint(c);
    // Goes after the painter so that it acts on the finished picture; anything painted later would
    // lie on top of it.
    c.vignette(0.35f);
    return true;
}

// Shares the lookup with paintGallery, so an id has a name here exactly when it can be painted
// there. An unknown id gives an empty string, and the name is copied out of the table, so the
// caller owns the result.
std::string galleryName(int id)
{
    const Picture* picture = findPicture(id);
    return picture ? std::string(picture->name) : std::string();
}

} // namespace novel::content
