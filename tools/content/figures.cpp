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

enum class Hair { Tousled, Neat, Curly, TiedBack, Sleepy, Wet, Bun, Bob };
enum class Outfit { Coat, Apron, Cardigan, Robe, Smock, Jacket, Kimono, Happi };
// The order is part of the id scheme: lookFor() casts an id's offset from its base to a Mood, and
// portraitName() indexes its mood words by the same value. Reordering or inserting here changes
// which picture an id shows.
enum class Mood { Calm, Smile, Laugh, Thoughtful, Surprised, Shy };

struct Look {
    int base = 0; // ids base..base+5 by expression; one id when `single`
    bool single = false;
    // Read only for `single` looks; the others take their mood from the id.
    Mood fixedMood = Mood::Smile;
    // `clothes` fills the whole torso and `trim` is laid over it, so the part trim plays depends
    // on the outfit: lapels and buttons on a coat, the entire apron, the sash of a robe. Some hair
    // styles also use it for a tie or a pin.
    Colour skin, hair, clothes, trim;
    Hair hairStyle;
    Outfit outfit;
    // Scales widths only, and only those of the torso and some outfit parts; head, neck and
    // collars keep their size on every build.
    float shoulders = 1.0f; // width of the build
    // Height of the face's centre, counted down from the top, so a smaller value is a taller
    // person. Hair, face, neck and clothes are all placed relative to it: 180 stands 110 higher
    // than 290.
    float headY = 240;      // taller people stand higher in the frame
    bool glasses = false;
    bool scarf = false;
    bool aged = false;
};

// Built once on the first call and shared after that. The entries are positional, so a field added
// in the middle of Look shifts every value behind it. The array size is fixed: an entry too many
// does not compile, while a missing one leaves a look with base 0, which lookFor() skips.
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

// Finds the look whose ids include `id`, and the mood that id stands for. The first match wins, so
// ranges must not overlap; 3956..3961 and 3962..3967 touch without sharing an id. The result is a
// copy, so callers may keep it.
std::optional<std::pair<Look, Mood>> lookFor(int id)
{
    for (const auto& look : looks()) {
        // Base 0 marks an entry no id may reach; without this, id 0 would match it as a `single`
        // look.
        if (look.base == 0)
            continue;
        if (look.single && id == look.base)
            return std::pair {look, look.fixedMood};
        // Six ids in a row, one for each Mood: 2103 is base 2101 plus 2, hence Laugh.
        if (!look.single && id >= look.base && id < look.base + 6)
            return std::pair {look, static_cast<Mood>(id - look.base)};
    }
    return std::nullopt;
}

// Multiplies the three colour channels by k, cuts off the fraction and leaves alpha alone: a
// channel of 35 at 0.7 gives 24.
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
    // The neck runs from headY + 80 to headY + 160. The torso, painted next, hides its lower 20
    // and the face later hides its upper part, so neither join leaves a gap.
    c.rect(static_cast<int>(cx - 30), static_cast<int>(l.headY + 80), 60, 80, darker(l.skin, 0.92f));
    // The shoulder line, headY + 140, from which every outfit detail below is measured.
    const float top = neckY + 20;
    // Shoulder line, upper arms, then the lower edge of the canvas. With `shoulders` at 1.2 the
    // top edge is 228 wide and the bottom 516; at 1.0 they are 190 and 430.
    c.polygon({{cx - 95 * s, top},
               {cx + 95 * s, top},
               {cx + 200 * s, top + 110},
               {cx + 215 * s, bottom},
               {cx - 215 * s, bottom},
               {cx - 200 * s, top + 110}},
              l.clothes);
    switch (l.outfit) {
    case Outfit::Coat:
        c.polygon({{cx - 60, top}, {cx, top + 130}, {cx + 60, top}, {cx + 20, top}, {cx, top + 60}, {cx - 20, top}},
                  l.trim);
        for (int b = 0; b < 4; ++b)
            c.ellipse(cx + 40, top + 170 + static_cast<float>(b) * 90, 9, 9, l.trim);
        // Starts at top + 130, the lower point of the lapels, so the front closes exactly where
        // they meet.
        c.line(cx, top + 130, cx, bottom, 4, darker(l.clothes, 0.7f));
        break;
    case Outfit::Apron:
        c.polygon(
            {{cx - 130 * s, top + 150}, {cx + 130 * s, top + 150}, {cx + 150 * s, bottom}, {cx - 150 * s, bottom}},
            l.trim);
        // The straps start on the bib's upper edge and lean outwards to the shoulder line.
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
        c.polygon({{cx - 70, top}, {cx + 30, top + 260}, {cx + 10, top + 280}, {cx - 90, top + 20}}, l.trim);
        // Painted after the trim panel so that it lies across it, which gives the crossed collar.
        // It is a darker shade of the garment, as the plain colour would vanish against the torso.
        c.polygon({{cx + 70, top}, {cx - 20, top + 250}, {cx - 40, top + 240}, {cx + 50, top}},
                  darker(l.clothes, 0.85f));
        // The sash comes last to cover the lower ends of both collar panels, which stop at top +
        // 280 at the latest.
        c.rect(static_cast<int>(cx - 180 * s), static_cast<int>(top + 330), static_cast<int>(360 * s), 60,
               l.outfit == Outfit::Robe ? l.trim : darker(l.trim, 0.9f));
        break;
    case Outfit::Smock:
        // The spatter looks random but is worked out from k, so a portrait is the same on every
        // run. For k = 5, 355 % 320 puts the blot at cx - 125, 565 % 500 at top + 145, the colour
        // is the third one and the half-width is 14.
        for (int k = 0; k < 14; ++k) {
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
    // Comes after the outfit so that the scarf lies over the collar, whatever is worn under it.
    if (l.scarf) {
        c.roundedRect(cx - 110, top - 20, 220, 50, 24, {170, 50, 50});
        c.polygon({{cx + 40, top + 20}, {cx + 90, top + 20}, {cx + 110, top + 200}, {cx + 60, top + 190}},
                  {150, 40, 45});
    }
}

// Paints the hair that hangs behind the person, and so must run before body() and face(), which
// cover its middle. The Bob shape reaches 125 to each side and the face 102, so about 23 shows
// beside each cheek. Styles without an entry here are drawn entirely by hairFront().
void hairBack(Canvas& c, const Look& l)
{
    const float cx = static_cast<float>(c.width()) * 0.5f, y = l.headY;
    switch (l.hairStyle) {
    case Hair::TiedBack:
        c.polygon({{cx + 60, y - 40}, {cx + 120, y + 60}, {cx + 90, y + 330}, {cx + 50, y + 80}}, l.hair);
        break;
    case Hair::Bob:
        c.roundedRect(cx - 125, y - 90, 250, 210, 90, l.hair);
        break;
    case Hair::Sleepy:
        c.ellipse(cx, y - 10, 130, 120, l.hair);
        break;
    default:
        break;
    }
}

// Paints the hair that falls over the forehead, and so must run after face(). Most shapes share
// one flat colour and merge into a single outline, so their order matters only where another
// colour lies on top.
void hairFront(Canvas& c, const Look& l)
{
    const float cx = static_cast<float>(c.width()) * 0.5f, y = l.headY;
    const Colour h = l.hair, hl = darker(l.hair, 1.25f);
    switch (l.hairStyle) {
    case Hair::Tousled:
        c.ellipse(cx, y - 85, 115, 62, h);
        // Seven overlapping locks whose tips vary with k to look windblown. For k = 4 the lock
        // sits at cx + 32 and its tip at cx + 50, y - 10; odd locks end 20 higher.
        for (int k = 0; k < 7; ++k) {
            const float x = cx - 100 + static_cast<float>(k) * 33;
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
        // The sweeps on either side have the same colour as the cap below them, so only this
        // lighter line shows the parting.
        c.line(cx - 20, y - 130, cx - 30, y - 60, 3, hl);
        break;
    case Hair::Curly:
        for (int k = 0; k < 11; ++k) {
            // Angles from 3.4 to 6.2 radians have a negative sine, and y grows downwards, so the
            // eleven curls run over the top of the head from left to right. Neighbours are closer
            // together than their radius of about 40, which leaves no holes between them.
            const float a = 3.4f + static_cast<float>(k) * 0.28f;
            c.ellipse(cx + std::cos(a) * 100, y - 40 + std::sin(a) * 85, 40, 38, h);
        }
        c.ellipse(cx, y - 95, 90, 45, h);
        break;
    case Hair::TiedBack:
        c.ellipse(cx, y - 88, 108, 50, h);
        c.polygon({{cx - 106, y - 80}, {cx - 95, y + 10}, {cx - 70, y - 60}}, h);
        // The tie sits just above the point where the tail from hairBack() begins, and hides the
        // join.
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

// Paints the head from the ears forward, each feature over the one before. The mood picks brows,
// eyes, mouth and blush separately, so a new Mood needs a choice in each of them.
void face(Canvas& c, const Look& l, Mood mood)
{
    const float cx = static_cast<float>(c.width()) * 0.5f, y = l.headY;
    const Colour ink {45, 32, 30}, lip {185, 90, 85};
    // Painted before the face, which covers their inner halves.
    c.ellipse(cx - 103, y + 12, 14, 22, darker(l.skin, 0.95f)); // ears
    c.ellipse(cx + 103, y + 12, 14, 22, darker(l.skin, 0.95f));
    c.ellipse(cx, y, 102, 122, l.skin);
    c.ellipse(cx, y + 95, 60, 25, darker(l.skin, 0.97f)); // jaw shadow
    // Smile and Laugh have closed eyes, so gaze and eye opening do not apply to them.
    const bool closed = mood == Mood::Smile || mood == Mood::Laugh;
    const float eyeY = y + 10;
    for (int side = -1; side <= 1; side += 2) {
        const float ex = cx + static_cast<float>(side) * 40;
        // Brows say most of it: level, lifted, knitted or soft.
        const float lift = mood == Mood::Surprised ? -18 : mood == Mood::Thoughtful ? 4 : mood == Mood::Shy ? -4 : 0;
        // Multiplying by `side` mirrors the slant. Thoughtful lowers both inner ends and Shy
        // raises them: for the left thoughtful brow the outer end is at y - 22 and the inner end
        // at y - 6.
        const float tilt = mood == Mood::Thoughtful ? static_cast<float>(side) * -8
            : mood == Mood::Shy                     ? static_cast<float>(side) * 6
                                                    : 0;
        c.line(ex - 22, eyeY - 28 + lift - tilt, ex + 22, eyeY - 28 + lift + tilt, 6, darker(l.hair, 0.8f));
        if (closed) {
            // A thin arch: the fourth point lies 5 below the peak and hollows out the shape from
            // beneath.
            c.polygon({{ex - 18, eyeY + 2}, {ex, eyeY - 8}, {ex + 18, eyeY + 2}, {ex, eyeY - 3}}, ink);
        } else if (l.aged) {
            c.line(ex - 12, eyeY, ex + 12, eyeY, 4, ink);
        } else {
            const float open = mood == Mood::Surprised ? 17 : mood == Mood::Shy ? 9 : 13;
            // Shrinks white and pupil alike, so a drowsy eye keeps its proportions: a calm opening
            // of 13 becomes 7.8.
            const float sleepy = l.hairStyle == Hair::Sleepy ? 0.6f : 1.0f;
            c.ellipse(ex, eyeY, 12, open * sleepy, {255, 255, 255});
            // Not multiplied by `side`, unlike the brows: both eyes have to shift the same way to
            // look at one point.
            const float look = mood == Mood::Thoughtful ? 5 : mood == Mood::Shy ? -4 : 0;
            c.ellipse(ex + look, eyeY + (mood == Mood::Shy ? 3 : 1), 8, 9 * sleepy, ink);
            c.ellipse(ex + look + 3, eyeY - 3, 2.5f, 2.5f, {255, 255, 255});
            // A skin-coloured lid down to eyeY - 6 cuts the top off the white, which reaches eyeY
            // - 7.8 when calm. It has to follow the eye to cover it.
            if (l.hairStyle == Hair::Sleepy)
                c.rect(static_cast<int>(ex - 14), static_cast<int>(eyeY - 14), 28, 8, l.skin);
        }
    }
    if (l.glasses)
        for (int side = -1; side <= 1; side += 2) {
            const float ex = cx + static_cast<float>(side) * 40;
            // The second, smaller ellipse fills the lens with skin and leaves a rim 4 wide. That
            // also wipes out the eye painted earlier, so a simpler one is drawn again on top;
            // behind glasses an open eye has no gaze or widening, and the mood shows in the brows
            // and mouth.
            for (int ring = 0; ring < 2; ++ring)
                c.ellipse(ex, eyeY, 27.0f - static_cast<float>(ring) * 4, 24.0f - static_cast<float>(ring) * 4,
                          ring ? l.skin : Colour {70, 60, 55, 230});
            if (closed)
                c.polygon({{ex - 18, eyeY + 2}, {ex, eyeY - 8}, {ex + 18, eyeY + 2}, {ex, eyeY - 3}}, ink);
            else
                c.ellipse(ex, eyeY + 1, 7, 9, ink);
        }
    c.line(cx, y + 30, cx - 6, y + 50, 3, darker(l.skin, 0.85f)); // nose
    const float my = y + 72;
    switch (mood) {
    case Mood::Calm:
        c.line(cx - 20, my, cx + 20, my, 4, lip);
        break;
    case Mood::Smile:
    case Mood::Shy:
        // The smile is what remains of a lip ellipse after a wider skin ellipse is laid over it:
        // in the middle the lip ends at my + 10 and the skin at my + 3, leaving a crescent 7
        // thick. Swapping the two calls would leave a full oval.
        c.ellipse(cx, my - 2, mood == Mood::Shy ? 16 : 26, 12, lip);
        c.ellipse(cx, my - 8, mood == Mood::Shy ? 19 : 30, 11, l.skin);
        break;
    case Mood::Laugh:
        c.polygon({{cx - 30, my - 8}, {cx + 30, my - 8}, {cx, my + 22}}, {150, 50, 55});
        // The teeth fit the open mouth: 6 below its upper edge the triangle has narrowed from 30
        // to 24 on each side, just the half-width of this strip.
        c.rect(static_cast<int>(cx - 24), static_cast<int>(my - 8), 48, 6, {255, 255, 255});
        break;
    case Mood::Thoughtful:
        c.line(cx - 16, my + 2, cx + 18, my - 3, 4, lip);
        break;
    case Mood::Surprised:
        c.ellipse(cx, my + 2, 11, 14, {150, 50, 55});
        break;
    }
    // The blush is partly transparent and comes after the skin, so the skin tone shows through.
    if (mood == Mood::Shy || mood == Mood::Laugh) {
        c.ellipse(cx - 62, y + 42, 24, 11, {240, 140, 140, 150});
        c.ellipse(cx + 62, y + 42, 24, 11, {240, 140, 140, 150});
    }
    if (l.aged) {
        c.line(cx - 70, y + 40, cx - 55, y + 60, 2, darker(l.skin, 0.85f));
        c.line(cx + 70, y + 40, cx + 55, y + 60, 2, darker(l.skin, 0.85f));
    }
}

} // namespace

// Describes a portrait in words, using the same lookup as paintPortrait(), so exactly the ids that
// can be painted have a name. 2103 gives "Tomaru, laughing".
std::optional<std::string> portraitName(int id)
{
    const auto found = lookFor(id);
    if (!found)
        return std::nullopt;
    const auto& [look, mood] = *found;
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
    // Stays in place for a look that has no entry in kWho, so a new row in looks() needs its base
    // added there too.
    std::string who = "Someone";
    for (const auto& [base, name] : kWho)
        if (base == look.base)
            who = name;
    // Must stay in the order of Mood, whose value is the index.
    static const char* const kMood[] = {"calm", "smiling", "laughing", "thoughtful", "surprised", "shy"};
    return who + ", " + kMood[static_cast<int>(mood)];
}

// Returns false for an unknown id before anything is painted, so the canvas is left as it was.
// Otherwise the layers go on from back to front, and the order is what joins them: the body covers
// the hanging hair, the chin covers the neck, and the fringe covers the forehead.
bool paintPortrait(Canvas& c, int id)
{
    const auto found = lookFor(id);
    if (!found)
        return false;
    const auto& [look, mood] = *found;
    hairBack(c, look);
    body(c, look);
    face(c, look, mood);
    hairFront(c, look);
    return true;
}

} // namespace novel::content
