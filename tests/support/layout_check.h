#pragma once
// What a player would call a broken screen, found from the object tree: a text that does
// not fit its box (measured with the real font), a text or a control outside the view,
// and two texts or controls lying over each other. Texts are taken where their lines are
// drawn (alignment applied), not by their whole box, so an empty corner of a box never
// counts as an overlap. Content inside a scroll view may run past the view; a control
// with nothing drawn (a full-screen tap area) overlaps nothing.
#include "engine/core/engine.h"
#include "engine/core/math.h"

#include <string>
#include <utility>
#include <vector>

namespace novel::testing {

// The view shapes every screen is laid out for, by the view size in pixels.
inline const std::vector<std::pair<int, int>>& viewShapes()
{
    static const std::vector<std::pair<int, int>> shapes {
        {1920, 1080}, // 16:9
        {1680, 1050}, // 16:10
        {1024, 768},  // 4:3
        {1280, 1024}, // 5:4
        {1000, 1000}, // 1:1
        {2520, 1080}, // 21:9
        {720, 1280},  // 9:16, a phone held upright
        {768, 1024},  // 3:4, a tablet held upright
        {900, 700},   // a window resized by hand
    };
    return shapes;
}

// Every fault under `root` (all canvases when null), one line each.
std::vector<std::string> layoutProblems(engine::Engine& engine, engine::Object* root = nullptr);

// The smallest text drawn under `root` (all canvases when null): its font size as shown,
// in view pixels, and which text it is. No text drawn leaves `pixels` at infinity.
struct SmallestText {
    float pixels;
    std::string what;
};
SmallestText smallestText(engine::Engine& engine, engine::Object* root = nullptr);

} // namespace novel::testing
