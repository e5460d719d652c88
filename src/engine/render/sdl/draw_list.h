#pragma once
// One frame as a flat list of drawing commands in window pixels (origin top-left, y
// down), in the order they are painted. The window and the offscreen renderer paint
// the same list, and two lists with the same signature paint the same picture, which
// is how the window knows it need not present again.
#include "engine/core/math.h"
#include "engine/render/picture_ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct DrawCommand {
    enum class Kind {
        Fill,    // a plain rectangle
        Disc,    // an ellipse filling `rect`
        Picture, // `picture` stretched over `rect`
        Text,    // one line of `text`: `rect.x` is the anchor, `rect.y` the top
        Clip,    // later commands are clipped to `rect` (`clipped`) or to nothing
    };
    Kind kind = Kind::Fill;
    Rect rect;
    Color color = Color::white(); // multiplies the picture or text; alpha included
    float angle = 0;              // degrees clockwise on screen, about the rect's centre
    bool flipX = false;
    bool flipY = false;
    bool clipped = false;
    float align = 0;          // Text: 0 starts at the anchor, 0.5 centres on it, 1 ends at it
    int pixelSize = 0;        // Text: font size in pixels
    bool rightToLeft = false; // Text: the line belongs to a right-to-left paragraph
    // Drawn for a decoration (a twinkling star, a caret): its changes may be shown a
    // few times a second, gathered into one present, rather than every frame.
    bool decoration = false;
    PictureRef picture;
    std::string text;
};

struct DrawList {
    Vec2 screenSize;
    Color background = Color::black();
    std::vector<DrawCommand> commands;

    // Equal for lists that paint the same pixels (pictures compared by identity, so a
    // list must stay alive while the next one is compared with it).
    std::uint64_t signature() const;
};

// Whether the two commands paint the same (pictures compared by identity).
bool samePaint(const DrawCommand& a, const DrawCommand& b);

// Whether the two commands paint pixels that differ by less than a pixel: unturned
// ones land on the same whole pixels, turned ones move no corner by half a pixel,
// colours are equal in 8-bit channels. A screen whose changes are all this small is
// not worth presenting; the shown frame stays the reference, so a slow drift is
// presented once it adds up to a pixel.
bool paintsAlike(const DrawCommand& a, const DrawCommand& b);

// What to paint to bring the screen from `shown` to `next`: rectangles in whole pixels
// (those that overlap or lie close merged into one); none when no command changes by
// a pixel, the whole view when the change cannot be bounded (another size or
// background, a changed clip). A command whose change is below a pixel and that no
// rectangle touches takes back its shown form in `next`, so that `next` then says
// exactly what the screen holds and small drifts add up until they are painted.
std::vector<Rect> changedAreas(const DrawList& shown, DrawList& next);

// What changed between two frames, as `changedAreas` finds it.
struct Changes {
    std::vector<Rect> areas;
    // Every command that changed by a pixel is a decoration.
    bool onlyDecorations = false;
};

// `changedAreas`, and with `holdDecorations` decorations that changed are treated like
// drifts below a pixel: they keep their shown form unless a painted rectangle touches
// them, so decorations that move on their own are gathered into fewer presents.
Changes findChanges(const DrawList& shown, DrawList& next, bool holdDecorations);

// Pixels covered by the rectangles (which do not overlap).
long long pixelCount(const std::vector<Rect>& areas);

} // namespace engine
