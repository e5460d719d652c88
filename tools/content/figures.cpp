// Index:
//   Look / looks()      who wears which portrait ids, and how they look
//   body, hair, face    the layers of one portrait, back to front
//   paintPortrait
#include "figures.h"

#include <array>
#include <cmath>
#include <optional>

namespace novel::content {
namespace {

// Paints character portraits from a fixed table of looks and flat shapes, and lists and names the
// portrait ids. An id is resolved by lookFor into a row of looks() and a mood; paintPortrait hands
// both to the layer functions, while portraitName turns them into words. The row gives build,
// colours, hair and clothes, faceStyle adds the features that belong to the row's base id, and
// moodShape bends the eyes and brows. The layers share no state but the canvas, so the order of
// the calls decides what covers what. Positions are pixel offsets from the middle of the canvas
// and from headY, so a canvas of another size moves the figure but does not scale it.
enum class Hair { Tousled, Neat, Curly, TiedBack, Sleepy, Wet, Bun, Bob };
enum class Outfit { Coat, Apron, Cardigan, Robe, Smock, Jacket, Kimono, Happi };
// The order is part of the id scheme: lookFor casts an id's offset from its base straight to a
// Mood, and portraitName indexes its words by the same value. Reordering these names would change
// which face an existing id shows.
enum class Mood { Calm, Smile, Laugh, Thoughtful, Surprised, Shy };

// One row of the cast table. Rows are filled by position, so a field added or moved here shifts
// the values of each row in looks().
struct Look {
    int base = 0; // ids base..base+5 by expression; one id when `single`
    bool single = false;
    // Read only for a `single` look; for the others the mood comes from the id, and the value in
    // the row has no effect.
    Mood fixedMood = Mood::Smile;
    Colour skin, hair, clothes, trim;
    Hair hairStyle;
    Outfit outfit;
    // Scales the torso outline and some of the garment shapes. Neck, lapels and buttons keep their
    // pixel size, so a broad build widens the cloth and not the details.
    float shoulders = 1.0f; // width of the build
    // Centre of the head in pixels from the top, so a smaller value means a taller person. The
    // shoulders follow at headY + 140: 210 puts them at 350, 270 at 410.
    float headY = 240;      // taller people stand higher in the frame
    bool glasses = false;
    bool scarf = false;
    bool aged = false;
};

// Built once on first use and then shared read-only. The id ranges must not overlap, because
// lookFor takes the first row that matches: base 3956 covers 3956 to 3961 and the next row starts
// right after it at 3962. The row with base 0 stands for no id and is skipped by the lookup and
// the listing.
const std::array<Look, 14>& looks()
{
    static const std::array<Look, 14> all {{
        // Sorei: tall, dark navy keeper's coat, windblown black hair, scarf.
        {2001,
         false,
         Mood::Calm,
         {236, 205, 180},
         {28, 30, 45},
         {35, 55, 100},
         {220, 200, 150},
         Hair::Tousled,
         Outfit::Coat,
         1.05f,
         210,
         false,
         true,
         false},
        // Tomaru: broad, warm-skinned, curly chestnut hair, white shirt and orange apron.
        {2101,
         false,
         Mood::Calm,
         {225, 180, 140},
         {120, 65, 30},
         {245, 240, 230},
         {235, 130, 50},
         Hair::Curly,
         Outfit::Apron,
         1.2f,
         240,
         false,
         false,
         false},
        // Yorito: slight, glasses, neat parted brown hair, green cardigan.
        {2201,
         false,
         Mood::Calm,
         {242, 220, 200},
         {75, 55, 40},
         {70, 120, 85},
         {235, 225, 200},
         Hair::Neat,
         Outfit::Cardigan,
         0.9f,
         250,
         true,
         false,
         false},
        // Nagimori: hair tied back, white and violet shrine robe.
        {2301,
         false,
         Mood::Calm,
         {238, 214, 190},
         {15, 15, 22},
         {240, 238, 235},
         {110, 60, 140},
         Hair::TiedBack,
         Outfit::Robe,
         1.0f,
         215,
         false,
         false,
         false},
        // Hirune: sleepy, messy sandy hair, paint-spattered smock.
        {2401,
         false,
         Mood::Calm,
         {240, 210, 185},
         {190, 160, 100},
         {150, 170, 180},
         {220, 90, 80},
         Hair::Sleepy,
         Outfit::Smock,
         1.0f,
         245,
         false,
         false,
         false},
        // Mizuha: short wet-looking dark hair, sun-browned, teal swim jacket.
        {2501,
         false,
         Mood::Calm,
         {205, 160, 125},
         {25, 45, 70},
         {30, 150, 170},
         {250, 250, 250},
         Hair::Wet,
         Outfit::Jacket,
         0.95f,
         250,
         false,
         false,
         false},
        // Suzu: bob with a pink ribbon, rose tea-house kimono.
        {3956,
         false,
         Mood::Calm,
         {245, 215, 195},
         {60, 35, 30},
         {230, 140, 160},
         {255, 240, 200},
         Hair::Bob,
         Outfit::Kimono,
         0.85f,
         270,
         false,
         false,
         false},
        // Rin: the same face as her sister, hair tied up, lavender kimono, sharper look.
        {3962,
         false,
         Mood::Calm,
         {245, 215, 195},
         {60, 35, 30},
         {160, 140, 220},
         {70, 60, 110},
         Hair::Bun,
         Outfit::Kimono,
         0.85f,
         270,
         false,
         false,
         false},
        // The festival and ceremonial outfits.
        {2521,
         true,
         Mood::Calm,
         {238, 214, 190},
         {15, 15, 22},
         {250, 250, 252},
         {190, 190, 210},
         Hair::TiedBack,
         Outfit::Robe,
         1.05f,
         180,
         false,
         false,
         false},
        {2541,
         true,
         Mood::Laugh,
         {225, 180, 140},
         {120, 65, 30},
         {200, 50, 50},
         {250, 250, 245},
         Hair::Curly,
         Outfit::Happi,
         1.2f,
         190,
         false,
         false,
         false},
        {4106,
         true,
         Mood::Smile,
         {245, 215, 195},
         {60, 35, 30},
         {250, 110, 140},
         {255, 220, 120},
         Hair::Bob,
         Outfit::Happi,
         0.85f,
         270,
         false,
         false,
         false},
        {4169,
         true,
         Mood::Smile,
         {245, 215, 195},
         {60, 35, 30},
         {120, 100, 240},
         {255, 220, 120},
         Hair::Bun,
         Outfit::Happi,
         0.85f,
         270,
         false,
         false,
         false},
        // Grandma Chiyo: grey bun, round glasses, indigo work coat.
        {2701,
         true,
         Mood::Smile,
         {235, 205, 185},
         {215, 215, 220},
         {60, 70, 120},
         {200, 190, 170},
         Hair::Bun,
         Outfit::Coat,
         0.95f,
         290,
         true,
         false,
         true},
        {0,
         true,
         Mood::Calm,
         {230, 200, 180},
         {80, 80, 80},
         {130, 130, 130},
         {200, 200, 200},
         Hair::Neat,
         Outfit::Coat,
         1.0f,
         240,
         false,
         false,
         false},
    }};
    return all;
}

// Splits an id into its look and mood, returned as copies. 2103 falls in the row with base 2101 at
// offset 2, which is Mood::Laugh. An id outside the table gives nullopt, and the callers take that
// as "no such portrait".
std::optional<std::pair<Look, Mood>> lookFor(int id)
{
    for (const auto& look : looks()) {
        // Without this skip an id of 0 would match the base 0 row and count as a real portrait.
        if (look.base == 0)
            continue;
        // A single look answers to its base alone: 2521 is found, 2522 is not.
        if (look.single && id == look.base)
            return std::pair {look, look.fixedMood};
        // The upper bound of 6 is the number of moods and keeps the cast below within the enum.
        if (!look.single && id >= look.base && id < look.base + 6)
            return std::pair {look, static_cast<Mood>(id - look.base)};
    }
    return std::nullopt;
}

// Scales the three colour channels, cutting off the fraction, and leaves alpha alone. With k =
// 0.92 the skin {236, 205, 180} becomes {217, 188, 165}.
Colour darker(Colour c, float k)
{
    return {static_cast<std::uint8_t>(c.r * k), static_cast<std::uint8_t>(c.g * k), static_cast<std::uint8_t>(c.b * k),
            c.a};
}

// --- body, hair, face --------------------------------------------------------------------

void body(Canvas& c, const Look& l)
{
    const float cx = static_cast<float>(c.width()) * 0.5f, bottom = static_cast<float>(c.height());
    const float neckY = l.headY + 120, s = l.shoulders;
    // The neck spans headY + 80 to headY + 160. Its top end is hidden later by the face, and its
    // last 20 pixels by the clothes, which start at headY + 140; the overlaps leave no gap at
    // either joint.
    c.rect(static_cast<int>(cx - 30), static_cast<int>(l.headY + 80), 60, 80, darker(l.skin, 0.92f));
    const float top = neckY + 20;
    // The torso widens from 95 to 200 pixels on each side of the middle over the first 110 pixels,
    // which makes the slope of the shoulders. At a build of 1.2 the shoulders reach 240 on each
    // side.
    c.polygon({{cx - 95 * s, top},
               {cx + 95 * s, top},
               {cx + 200 * s, top + 110},
               {cx + 215 * s, bottom},
               {cx - 215 * s, bottom},
               {cx - 200 * s, top + 110}},
              l.clothes);
    switch (l.outfit) {
    case Outfit::Coat:
        // A V-shaped collar: the outer edge dips to top + 130 and the inner one to top + 60. The
        // front seam below starts exactly at the outer tip.
        c.polygon({{cx - 60, top}, {cx, top + 130}, {cx + 60, top}, {cx + 20, top}, {cx, top + 60}, {cx - 20, top}},
                  l.trim);
        for (int b = 0; b < 4; ++b)
            c.ellipse(cx + 40, top + 170 + static_cast<float>(b) * 90, 9, 9, l.trim);
        c.line(cx, top + 130, cx, bottom, 4, darker(l.clothes, 0.7f));
        break;
    case Outfit::Apron:
        c.polygon(
            {{cx - 130 * s, top + 150}, {cx + 130 * s, top + 150}, {cx + 150 * s, bottom}, {cx - 150 * s, bottom}},
            l.trim);
        c.line(cx - 60, top + 150, cx - 80, top, 14, l.trim);
        c.line(cx + 60, top + 150, cx + 80, top, 14, l.trim);
        c.ellipse(cx - 60, top + 320, 26, 10, {255, 255, 255, 120}); // flour
        break;
    case Outfit::Cardigan:
        c.polygon({{cx - 45, top}, {cx + 45, top}, {cx + 25, bottom}, {cx - 25, bottom}}, l.trim);
        for (int b = 0; b < 5; ++b)
            c.ellipse(cx - 38, top + 80 + static_cast<float>(b) * 80, 7, 7, darker(l.clothes, 0.6f));
        c.roundedRect(cx + 80, top + 260, 90, 120, 6, {150, 60, 50}); // a book held close
        break;
    case Outfit::Robe:
    case Outfit::Kimono:
        // The two collar panels cross, and the second is painted over the first, so swapping these
        // calls would change which side of the robe lies on top.
        c.polygon({{cx - 70, top}, {cx + 30, top + 260}, {cx + 10, top + 280}, {cx - 90, top + 20}}, l.trim);
        c.polygon({{cx + 70, top}, {cx - 20, top + 250}, {cx - 40, top + 240}, {cx + 50, top}},
                  darker(l.clothes, 0.85f));
        // Painted after the panels so that the sash hides where they end. It starts at top + 330,
        // below their lowest point at top + 280.
        c.rect(static_cast<int>(cx - 180 * s), static_cast<int>(top + 330), static_cast<int>(360 * s), 60,
               l.outfit == Outfit::Robe ? l.trim : darker(l.trim, 0.9f));
        break;
    case Outfit::Smock:
        for (int k = 0; k < 14; ++k) {
            // Multiplying by fixed numbers and taking the remainder scatters the dabs while giving
            // the same picture on each run. For k = 5, 355 % 320 = 35 and 565 % 500 = 65, so the
            // dab sits at cx - 125, top + 145.
            const float x = cx - 160 + static_cast<float>((k * 71) % 320),
                        y = top + 80 + static_cast<float>((k * 113) % 500);
            const Colour paint = k % 3 == 0 ? Colour {220, 90, 80}
                : k % 3 == 1                ? Colour {80, 140, 220}
                                            : Colour {240, 200, 70};
            c.ellipse(x, y, 10 + static_cast<float>(k % 4) * 4, 8, paint);
        }
        break;
    case Outfit::Jacket:
        c.rect(static_cast<int>(cx - 6), static_cast<int>(top + 20), 12, static_cast<int>(bottom - top), l.trim);
        c.line(cx - 200 * s, top + 200, cx + 200 * s, top + 200, 10, l.trim);
        break;
    case Outfit::Happi:
        c.polygon({{cx - 70, top}, {cx + 10, bottom}, {cx - 30, bottom}, {cx - 100, top + 20}}, l.trim);
        c.polygon({{cx + 70, top}, {cx + 40, bottom}, {cx + 0, bottom}, {cx + 50, top}}, l.trim);
        for (int k = 0; k < 6; ++k)
            c.ellipse(cx - 150 + static_cast<float>(k) * 60, top + 420, 18, 18, {255, 255, 255, 120});
        break;
    }
    // Comes after the switch because it has to lie over the collar of whichever outfit was drawn.
    if (l.scarf) {
        c.roundedRect(cx - 110, top - 20, 220, 50, 24, {170, 50, 50});
        c.polygon({{cx + 40, top + 20}, {cx + 90, top + 20}, {cx + 110, top + 200}, {cx + 60, top + 190}},
                  {150, 40, 45});
    }
}

// The part of the hair that lies behind the person. It must be painted before body and face, which
// then cover its middle and leave only the edges showing. Styles without such a part draw nothing
// here and appear in hairFront alone.
void hairBack(Canvas& c, const Look& l)
{
    const float cx = static_cast<float>(c.width()) * 0.5f, y = l.headY;
    switch (l.hairStyle) {
    case Hair::TiedBack:
        c.polygon({{cx + 60, y - 40}, {cx + 120, y + 60}, {cx + 90, y + 330}, {cx + 50, y + 80}}, l.hair);
        break;
    case Hair::Bob:
        // Half a width of 125 is wider than the head and its ears, which for this style's faces
        // end 115 from the middle, so a rim of hair stays visible on both sides.
        c.roundedRect(cx - 125, y - 90, 250, 210, 90, l.hair);
        break;
    case Hair::Sleepy:
        c.ellipse(cx, y - 10, 130, 120, l.hair);
        break;
    default:
        break;
    }
}

// The cap of hair and the fringe, painted after the face so that they cover the top of the
// forehead.
void hairFront(Canvas& c, const Look& l)
{
    const float cx = static_cast<float>(c.width()) * 0.5f, y = l.headY;
    const Colour h = l.hair, hl = darker(l.hair, 1.25f);
    switch (l.hairStyle) {
    case Hair::Tousled:
        c.ellipse(cx, y - 85, 115, 62, h);
        for (int k = 0; k < 7; ++k) {
            const float x = cx - 100 + static_cast<float>(k) * 33;
            // Seven locks, 33 pixels apart. The remainders of 3 and 2 vary how far each tip leans
            // and how low it hangs, so that the row does not look combed: tips end at y - 10 and y
            // - 30 in turn.
            c.polygon({{x - 20, y - 70},
                       {x + 25, y - 75},
                       {x + 10 + static_cast<float>(k % 3) * 8, y - 10 - static_cast<float>(k % 2) * 20}},
                      h);
        }
        c.polygon({{cx + 80, y - 110}, {cx + 150, y - 130}, {cx + 110, y - 60}}, h); // the wind's own lock
        break;
    case Hair::Neat:
        c.ellipse(cx, y - 80, 110, 58, h);
        c.polygon({{cx - 105, y - 80}, {cx - 20, y - 95}, {cx - 90, y - 10}}, h);
        c.polygon({{cx - 10, y - 95}, {cx + 108, y - 75}, {cx + 100, y - 20}, {cx + 30, y - 55}}, h);
        c.line(cx - 20, y - 130, cx - 30, y - 60, 3, hl);
        break;
    case Hair::Curly:
        for (int k = 0; k < 11; ++k) {
            // Angles run from 3.4 to 6.2 radians, about 195 to 355 degrees. With y growing
            // downward that is the upper half of the ellipse, so the curls go from the left temple
            // over the crown to the right one.
            const float a = 3.4f + static_cast<float>(k) * 0.28f;
            c.ellipse(cx + std::cos(a) * 100, y - 40 + std::sin(a) * 85, 40, 38, h);
        }
        c.ellipse(cx, y - 95, 90, 45, h);
        break;
    case Hair::TiedBack:
        c.ellipse(cx, y - 88, 108, 50, h);
        c.polygon({{cx - 106, y - 80}, {cx - 95, y + 10}, {cx - 70, y - 60}}, h);
        // The band sits at the root of the tail that hairBack drew, so the two have to be moved
        // together.
        c.roundedRect(cx + 70, y - 60, 30, 18, 6, l.trim);
        break;
    case Hair::Sleepy:
        c.ellipse(cx, y - 85, 125, 65, h);
        for (int k = 0; k < 5; ++k)
            c.ellipse(cx - 90 + static_cast<float>(k) * 45, y - 40, 32, 40, h);
        c.line(cx + 30, y - 150, cx + 60, y - 180, 6, h); // a lock that never lies flat
        break;
    case Hair::Wet:
        c.ellipse(cx, y - 82, 108, 54, h);
        for (int k = 0; k < 6; ++k)
            c.polygon({{cx - 100 + static_cast<float>(k) * 38, y - 70},
                       {cx - 80 + static_cast<float>(k) * 38, y - 70},
                       {cx - 92 + static_cast<float>(k) * 38, y - 15}},
                      h);
        c.ellipse(cx - 50, y - 110, 30, 8, {200, 230, 255, 150}); // shine of sea water
        break;
    case Hair::Bun:
        c.ellipse(cx, y - 82, 110, 55, h);
        c.ellipse(cx, y - 150, 55, 45, h);
        if (!l.aged)
            c.line(cx - 60, y - 160, cx + 70, y - 140, 5, l.trim); // a hairpin
        break;
    case Hair::Bob:
        c.polygon({{cx - 110, y - 60}, {cx + 110, y - 60}, {cx + 100, y - 25}, {cx - 100, y - 25}}, h);
        c.ellipse(cx, y - 80, 112, 52, h);
        c.ellipse(cx + 80, y - 110, 26, 16, {255, 130, 160}); // ribbon
        c.ellipse(cx + 110, y - 110, 26, 16, {255, 130, 160});
        break;
    }
}

// What makes a face its own beyond hair and clothes: the shape of the head and jaw,
// the eyes and brows, and the marks a face carries.
enum class Eyes { Almond, Round, Sharp, Sleepy, Bright };
enum class Brows { Straight, Bushy, Arched, Angled, Soft };

// The lasting features of one face, apart from its mood. The defaults serve as the face for a base
// id that faceStyle does not list.
struct FaceStyle {
    float halfWidth = 100, halfHeight = 120;
    // Above 0 the face gets a jaw polygon below the head's ellipse, and from 0.5 on also a
    // straight nose in place of the round one.
    float chin = 0; // 0 a round jaw, 1 a pointed one
    Eyes eyes = Eyes::Almond;
    Brows brows = Brows::Straight;
    float eyeGap = 40, eyeSize = 1.0f;
    Colour iris {70, 45, 30};
    float mouthWidth = 1.0f;
    bool freckles = false, mole = false;
    bool laughsWithEyesShut = false;
};

// Keyed by the look's base id. The everyday and festive looks of one person share a case so that
// the face stays the same in either dress; a new outfit needs its base added beside the old one,
// or it gets the default face.
FaceStyle faceStyle(const Look& l)
{
    FaceStyle f;
    switch (l.base) {
    case 2001: // Sorei: long face, downcast almond eyes, level brows, a mole under one eye
        f = {90, 128, 0.35f, Eyes::Almond, Brows::Straight, 42, 0.95f, {40, 50, 70}, 0.9f, false, true, false};
        break;
    case 2101:
    case 2541: // Tomaru: broad round face, big round eyes, bushy brows, freckles
        f = {112, 112, 0.0f, Eyes::Round, Brows::Bushy, 48, 1.15f, {110, 65, 30}, 1.25f, true, false, true};
        break;
    case 2201: // Yorito: small oval face, small gentle eyes behind glasses, thin arched brows
        f = {96, 118, 0.2f, Eyes::Round, Brows::Arched, 42, 0.8f, {90, 70, 50}, 0.8f, false, false, false};
        break;
    case 2301:
    case 2521: // Nagimori: sharp jaw, narrow upturned eyes, angled brows
        f = {94, 126, 0.7f, Eyes::Sharp, Brows::Angled, 43, 0.95f, {30, 25, 35}, 0.85f, false, false, false};
        break;
    case 2401: // Hirune: soft round face, heavy-lidded eyes, soft brows
        f = {104, 116, 0.1f, Eyes::Sleepy, Brows::Soft, 45, 1.0f, {120, 100, 60}, 1.0f, false, false, true};
        break;
    case 2501: // Mizuha: heart-shaped face, wide bright eyes, short brows, sun freckles
        f = {100, 118, 0.5f, Eyes::Bright, Brows::Soft, 48, 1.1f, {40, 110, 120}, 1.1f, true, false, false};
        break;
    case 3956:
    case 4106: // Suzu: round face, bright eyes; her sister's face, softer
        f = {100, 114, 0.15f, Eyes::Bright, Brows::Arched, 45, 1.05f, {80, 50, 40}, 1.0f, false, false, true};
        break;
    case 3962:
    case 4169: // Rin: the same face as her sister, with sharper eyes and brows
        f = {100, 114, 0.15f, Eyes::Sharp, Brows::Angled, 45, 1.0f, {80, 50, 40}, 0.9f, false, false, false};
        break;
    default:
        break;
    }
    return f;
}

// A stroke along part of an ellipse, from angle a0 to a1 (radians, 0 to the right,
// growing clockwise on screen).
void arc(Canvas& c, float cx, float cy, float rx, float ry, float a0, float a1, float width, Colour col)
{
    // Twelve straight strokes stand in for the curve. For a full ring, as around the glasses, each
    // covers 30 degrees.
    constexpr int kSteps = 12;
    float px = cx + std::cos(a0) * rx, py = cy + std::sin(a0) * ry;
    for (int i = 1; i <= kSteps; ++i) {
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / kSteps;
        const float x = cx + std::cos(a) * rx, y = cy + std::sin(a) * ry;
        c.line(px, py, x, y, width, col);
        px = x, py = y;
    }
}

constexpr float kPi = 3.14159265f;

// How the mood moves each feature: how open the eyes are and where they look, how far
// the brows lift and which way they tilt (positive: the inner ends rise).
struct MoodShape {
    // `open` multiplies the height of the eye, with 1 as the resting state. The other values are
    // in pixels with y growing downward, so a negative browLift raises the brow. The look offsets
    // are the same for both eyes, which keeps the gaze parallel.
    float open, lookX, lookY, browLift, browTilt;
};

MoodShape moodShape(Mood mood)
{
    switch (mood) {
    case Mood::Calm:
        return {1.0f, 0, 0, 0, 0};
    case Mood::Smile:
        return {0.72f, 0, 1, -4, 0};
    case Mood::Laugh:
        return {0.4f, 0, 1, -8, -2};
    case Mood::Thoughtful:
        return {0.8f, 6, -4, 0, 0};
    case Mood::Surprised:
        return {1.35f, 0, 0, -18, 3};
    case Mood::Shy:
        return {0.75f, -4, 5, -3, 8};
    }
    return {1.0f, 0, 0, 0, 0};
}

// Draws one eye centred at ex, ey; `side` is -1 for the eye on the left of the picture and 1 for
// the right, and points away from the nose. Two cases return early with a closed eye drawn as an
// arc. The others build up white, iris, pupil, highlights, skin and lid lines in that order,
// because each later step trims or overlaps the earlier ones.
void eye(Canvas& c, const FaceStyle& f, const Look& l, Mood mood, float ex, float ey, int side)
{
    const Colour ink {45, 32, 30}, white {250, 248, 245};
    const MoodShape m = moodShape(mood);
    const float s = f.eyeSize * 1.3f, w = 14 * s;
    // Tested before the mood, so an aged face has the same creased eyes in whatever mood it is
    // painted.
    if (l.aged) {
        arc(c, ex, ey + 2, 12, 6, kPi * 1.1f, kPi * 1.9f, 4, ink); // kind, creased
        c.line(ex + static_cast<float>(side) * 16, ey - 2, ex + static_cast<float>(side) * 24, ey - 6, 2,
               darker(l.skin, 0.85f));
        return;
    }
    if (mood == Mood::Laugh && f.laughsWithEyesShut) {
        arc(c, ex, ey + 4, 14 * s, 9 * s, kPi * 1.05f, kPi * 1.95f, 6, ink);
        return;
    }
    // Half the height of the opening. At eyeSize 0.95, s is 1.235, which gives 14.8 when calm; a
    // sharp eye in a laugh gets 14.8 * 0.4 * 0.75, about 4.4. The shape factors come on top of the
    // mood, so a narrow eye stays narrower than a round one of the same size in each mood.
    float h = 12 * s * m.open;
    if (f.eyes == Eyes::Sleepy)
        h *= 0.6f;
    if (f.eyes == Eyes::Sharp)
        h *= 0.75f;
    // The white, then the iris where the mood looks, then the lids that shape the eye.
    c.ellipse(ex, ey, w, std::max(h, 2.0f), white);
    // Surprise shrinks the iris while moodShape opens the lids, so that more white shows around
    // it.
    const float irisR =
        (f.eyes == Eyes::Round || f.eyes == Eyes::Bright ? 9.5f : 8.0f) * s * (mood == Mood::Surprised ? 0.72f : 1.0f);
    const float ix = ex + m.lookX * s, iy = ey + m.lookY * s;
    // The height is capped near that of the opening, or the iris would spill over a narrowed eye.
    // For a sharp eye of size 0.95 that smiles, h is about 8, so the iris is 9 high instead of
    // 9.9.
    c.ellipse(ix, iy, irisR, std::min(irisR, h + 1), f.iris);
    c.ellipse(ix, iy, irisR * 0.5f, std::min(irisR * 0.5f, h), {20, 15, 15});
    if (f.eyes == Eyes::Bright || f.eyes == Eyes::Round) {
        c.ellipse(ix + 3 * s, iy - 3 * s, 3 * s, 3 * s, {255, 255, 255});
        c.ellipse(ix - 3 * s, iy + 3 * s, 1.5f * s, 1.5f * s, {255, 255, 255, 200});
    } else {
        c.ellipse(ix + 2.5f * s, iy - 2.5f * s, 2 * s, 2 * s, {255, 255, 255});
    }
    // Skin above and below the opening trims the round white into this eye's shape.
    const float outer = static_cast<float>(side);
    float tiltOuter = 0; // how far the outer corner sits above the inner one
    if (f.eyes == Eyes::Sharp)
        tiltOuter = 6;
    else if (f.eyes == Eyes::Almond || f.eyes == Eyes::Sleepy)
        tiltOuter = -3;
    c.polygon({{ex - w - 4, ey - h - 14},
               {ex + w + 4, ey - h - 14},
               {ex + outer * (w + 4), ey - h + (outer > 0 ? -tiltOuter : 0) + 1},
               {ex, ey - h - 1},
               {ex - outer * (w + 4), ey - h + (outer < 0 ? -tiltOuter : 0) + 1}},
              l.skin);
    // The upper lid line: heavier for sleepy eyes, flicked up at the corner for sharp ones.
    const float lidWidth = f.eyes == Eyes::Sleepy ? 6.5f : f.eyes == Eyes::Bright ? 4.5f : 4.0f;
    // Traces the upper half of the opening. It has to follow the skin patch, which reaches down to
    // the same edge and would paint over the line.
    arc(c, ex, ey, w, std::max(h, 3.0f), kPi * 1.0f, kPi * 2.0f, lidWidth, ink);
    if (f.eyes == Eyes::Sharp)
        c.line(ex + outer * w, ey - 1, ex + outer * (w + 7), ey - 7, 3.5f, ink);
    if (f.eyes == Eyes::Bright)
        c.line(ex + outer * w, ey - 2, ex + outer * (w + 6), ey - 6, 3, ink);
    // One or the other: a smiling eye gets the raised cheek line in place of the faint lower lid,
    // so the two never run into each other.
    if (mood == Mood::Smile || mood == Mood::Laugh) // cheeks lift the lower lid
        arc(c, ex, ey + h + 6, w, 7, kPi * 1.15f, kPi * 1.85f, 2.5f, darker(l.skin, 0.8f));
    else if (f.eyes == Eyes::Almond || f.eyes == Eyes::Round)
        arc(c, ex, ey, w * 0.9f, std::max(h, 3.0f), kPi * 0.2f, kPi * 0.8f, 1.5f, darker(l.skin, 0.82f));
}

// Draws one brow from its inner end x0 to its outer end x1, with `side` as in eye(). The mood sets
// the height of both ends first, and the shape then adds its own slant. For angled brows and Shy,
// the mood gives -11 and +0.2 and the shape adds 3 and -7, so the ends land at -8 and -6.8 and the
// fierce slant is almost gone.
void brow(Canvas& c, const FaceStyle& f, const Look& l, Mood mood, float ex, float ey, int side)
{
    const MoodShape m = moodShape(mood);
    const Colour col = l.aged ? Colour {180, 180, 185} : darker(l.hair, 0.8f);
    const float outer = static_cast<float>(side), y = ey - 32 * f.eyeSize + m.browLift;
    // Thoughtful knits one brow and lifts the other.
    const float own = mood == Mood::Thoughtful ? (side > 0 ? -7.0f : 3.0f) : 0.0f;
    const float inner = y + own - m.browTilt, outerY = y + own + m.browTilt * 0.4f;
    const float x0 = ex - outer * 18, x1 = ex + outer * 22;
    // An aged face has soft grey brows whatever its style and hair colour say.
    switch (l.aged ? Brows::Soft : f.brows) {
    case Brows::Straight:
        c.line(x0, inner, x1, outerY, 5, col);
        break;
    case Brows::Bushy:
        c.line(x0, inner, x1, outerY - 2, 10, col);
        c.line(x0 + outer * 4, inner - 3, x1 - outer * 4, outerY - 5, 5, col);
        break;
    case Brows::Arched: {
        // The smaller y is the higher end, so the peak lies 6 pixels above both ends however the
        // mood tilts them.
        const float mx = (x0 + x1) / 2, my = std::min(inner, outerY) - 6;
        c.line(x0, inner, mx, my, 3.5f, col);
        c.line(mx, my, x1, outerY + 2, 3.5f, col);
        break;
    }
    case Brows::Angled:
        c.line(x0, inner + 3, x1, outerY - 7, 6, col);
        break;
    case Brows::Soft:
        c.line(x0 + outer * 3, inner, x1 - outer * 4, outerY, 3.5f, {col.r, col.g, col.b, 200});
        break;
    }
}

// Draws the mouth around cx, my. Its width follows the face's mouthWidth, except for Surprised,
// whose open mouth has a fixed size.
void mouth(Canvas& c, const FaceStyle& f, const Look& l, Mood mood, float cx, float my)
{
    const Colour lip {180, 85, 80}, dark {120, 40, 45};
    const float w = 22 * f.mouthWidth;
    switch (mood) {
    case Mood::Calm:
        // The centre lies above the mouth and only the bottom of the ellipse is stroked, so the
        // lowest point falls on my: my - 10 + 10. The smile below works the same way with a longer
        // piece of a larger ellipse.
        arc(c, cx, my - 10, w * 0.8f, 10, kPi * 0.3f, kPi * 0.7f, 4, lip);
        break;
    case Mood::Smile:
        arc(c, cx, my - 14, w * 1.1f, 16, kPi * 0.18f, kPi * 0.82f, 4.5f, lip);
        break;
    case Mood::Laugh:
        c.polygon({{cx - w * 1.3f, my - 8},
                   {cx + w * 1.3f, my - 8},
                   {cx + w * 0.7f, my + 16},
                   {cx, my + 22},
                   {cx - w * 0.7f, my + 16}},
                  dark);
        // Teeth and then tongue go over the dark opening; painted before it, they would vanish.
        c.rect(static_cast<int>(cx - w * 1.05f), static_cast<int>(my - 8), static_cast<int>(w * 2.1f), 7,
               {250, 250, 250});
        c.ellipse(cx, my + 14, w * 0.55f, 6, {220, 110, 110});
        break;
    case Mood::Thoughtful:
        c.line(cx - w * 0.2f, my + 3, cx + w * 0.8f, my - 2, 4, lip); // pushed to one side
        break;
    case Mood::Surprised:
        c.ellipse(cx, my + 4, 10, 14, dark);
        c.ellipse(cx, my + 8, 6, 6, {200, 100, 100});
        break;
    case Mood::Shy: {
        const float x = cx - w * 0.5f;
        c.line(x, my, x + w * 0.33f, my - 3, 3, lip);
        c.line(x + w * 0.33f, my - 3, x + w * 0.66f, my, 3, lip);
        c.line(x + w * 0.66f, my, x + w, my - 3, 3, lip);
        break;
    }
    }
    (void)l;
}

// The brows go over the fringe, so that hair never hides what they say.
void brows(Canvas& c, const Look& l, Mood mood)
{
    const FaceStyle f = faceStyle(l);
    // The eye line of headY + 10 and the eyeGap spacing repeat what face() uses. A change to one
    // without the other would pull the brows away from the eyes.
    const float cx = static_cast<float>(c.width()) * 0.5f, eyeY = l.headY + 10;
    for (int side = -1; side <= 1; side += 2)
        brow(c, f, l, mood, cx + static_cast<float>(side) * f.eyeGap, eyeY, side);
}

// Draws the head from the ears forward: skin first, then eyes, glasses, nose, marks, mouth and the
// signs of the mood. It leaves out the brows, which brows() adds once the fringe is in place.
void face(Canvas& c, const Look& l, Mood mood)
{
    const FaceStyle f = faceStyle(l);
    const float cx = static_cast<float>(c.width()) * 0.5f, y = l.headY;
    // The ears go first so that the head's ellipse covers their inner halves.
    c.ellipse(cx - f.halfWidth - 1, y + 12, 14, 22, darker(l.skin, 0.95f)); // ears
    c.ellipse(cx + f.halfWidth + 1, y + 12, 14, 22, darker(l.skin, 0.95f));
    c.ellipse(cx, y, f.halfWidth, f.halfHeight, l.skin);
    // Widens the lower face and pulls the tip below the ellipse. With halfHeight 126 and chin 0.7
    // the tip is at y + 133 instead of y + 126.
    if (f.chin > 0) // the jaw narrowing to the chin
        c.polygon({{cx - f.halfWidth * 0.92f, y + f.halfHeight * 0.25f},
                   {cx + f.halfWidth * 0.92f, y + f.halfHeight * 0.25f},
                   {cx + f.halfWidth * 0.35f, y + f.halfHeight * (0.92f + 0.1f * f.chin)},
                   {cx, y + f.halfHeight * (1.0f + 0.08f * f.chin)},
                   {cx - f.halfWidth * 0.35f, y + f.halfHeight * (0.92f + 0.1f * f.chin)}},
                  l.skin);
    const float eyeY = y + 10;
    for (int side = -1; side <= 1; side += 2) {
        const float ex = cx + static_cast<float>(side) * f.eyeGap;
        eye(c, f, l, mood, ex, eyeY, side);
    }
    // Follows the eyes so that the rims and the faint tint of the lenses lie over them. The tint
    // has a low alpha, which lets the eyes show through.
    if (l.glasses)
        for (int side = -1; side <= 1; side += 2) {
            const float ex = cx + static_cast<float>(side) * f.eyeGap;
            arc(c, ex, eyeY, 25, 22, 0, 2 * kPi, 3.5f, {70, 60, 55, 230});
            c.ellipse(ex, eyeY, 23, 20, {220, 235, 255, 40}); // the glass
        }
    if (l.glasses)
        c.line(cx - f.eyeGap + 25, eyeY - 2, cx + f.eyeGap - 25, eyeY - 2, 3, {70, 60, 55, 230});
    const Colour noseShade = darker(l.skin, 0.82f);
    if (f.chin >= 0.5f)
        c.line(cx + 2, y + 22, cx - 5, y + 50, 3, noseShade); // a straight nose
    else
        arc(c, cx, y + 44, 7, 5, kPi * 0.1f, kPi * 0.9f, 3, noseShade); // a small round one
    if (f.freckles) {
        // Offsets from the middle of the head in mirrored pairs. They do not scale with the face,
        // so the dots must fit within the narrowest face that has freckles.
        static constexpr float kDots[][2] = {{-52, 40}, {-44, 48}, {-60, 50}, {-36, 42},
                                             {52, 40},  {44, 48},  {60, 50},  {36, 42}};
        for (const auto& d : kDots)
            c.ellipse(cx + d[0], y + d[1], 2.6f, 2.6f, darker(l.skin, 0.75f));
    }
    if (f.mole)
        c.ellipse(cx + f.eyeGap + 8, eyeY + 26, 2.6f, 2.6f, {60, 40, 35});
    const float my = y + 76;
    mouth(c, f, l, mood, cx, my);
    if (mood == Mood::Shy || mood == Mood::Laugh || mood == Mood::Smile) {
        // The stronger the feeling, the more opaque the cheeks. The final 70 is the value for
        // Smile, the only mood left that passes the test above.
        const std::uint8_t a = mood == Mood::Shy ? 170 : mood == Mood::Laugh ? 120 : 70;
        c.ellipse(cx - f.eyeGap - 22, y + 44, 26, 12, {240, 130, 130, a});
        c.ellipse(cx + f.eyeGap + 22, y + 44, 26, 12, {240, 130, 130, a});
    }
    if (mood == Mood::Shy) // the hatching of a blush
        for (int side = -1; side <= 1; side += 2)
            for (int k = 0; k < 3; ++k) {
                const float x = cx + static_cast<float>(side) * (f.eyeGap + 12) + static_cast<float>(k) * 9;
                c.line(x, y + 40, x - 6, y + 50, 2, {210, 90, 90, 200});
            }
    if (mood == Mood::Surprised) // a start of sweat at the temple
        c.ellipse(cx + f.halfWidth - 14, y - 30, 6, 10, {200, 230, 255, 200});
    if (l.aged) {
        c.line(cx - 70, y + 40, cx - 55, y + 60, 2, darker(l.skin, 0.85f));
        c.line(cx + 70, y + 40, cx + 55, y + 60, 2, darker(l.skin, 0.85f));
    }
}

} // namespace

// Words for an id, such as "Sorei, laughing" for 2003. An id that lookFor does not know gives
// nullopt.
std::optional<std::string> portraitName(int id)
{
    const auto found = lookFor(id);
    if (!found)
        return std::nullopt;
    const auto& [look, mood] = *found;
    // Names are matched by base id and kept apart from looks(), so a new look needs a row here
    // too; until then it is called "Someone".
    static const std::pair<int, const char*> kWho[] = {
        {2001, "Sorei"},
        {2101, "Tomaru"},
        {2201, "Yorito"},
        {2301, "Nagimori"},
        {2401, "Hirune"},
        {2501, "Mizuha"},
        {3956, "Suzu"},
        {3962, "Rin"},
        {2521, "Nagimori in ceremonial robes"},
        {2541, "Tomaru in festival dress"},
        {4106, "Suzu in festival dress"},
        {4169, "Rin in festival dress"},
        {2701, "Grandma Chiyo"},
    };
    std::string who = "Someone";
    for (const auto& [base, name] : kWho)
        if (base == look.base)
            who = name;
    static const char* const kMood[] = {"calm", "smiling", "laughing", "thoughtful", "surprised", "shy"};
    return who + ", " + kMood[static_cast<int>(mood)];
}

// The ids that paintPortrait accepts, six for an ordinary look and one for a single one: 8 * 6 + 5
// = 53 with the present table. They come in table order and are not sorted, so 2521 follows 3967.
std::vector<int> portraitIds()
{
    std::vector<int> ids;
    for (const auto& look : looks()) {
        if (look.base == 0)
            continue;
        for (int k = 0; k < (look.single ? 1 : 6); ++k)
            ids.push_back(look.base + k);
    }
    return ids;
}

// Paints one portrait over whatever the canvas already holds, without clearing it. The id is
// looked up before the first stroke, so a false result means the canvas was not touched.
bool paintPortrait(Canvas& c, int id)
{
    const auto found = lookFor(id);
    if (!found)
        return false;
    const auto& [look, mood] = *found;
    // Back to front: each call may cover the ones before it. The face hides the top of the neck,
    // the front hair hides the forehead, and the brows come last.
    hairBack(c, look);
    body(c, look);
    face(c, look, mood);
    hairFront(c, look);
    brows(c, look, mood);
    return true;
}

} // namespace novel::content
