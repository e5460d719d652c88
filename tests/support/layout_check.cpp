/*
 * Walks the object tree and turns what is drawn into boxes in canvas units, then tests those boxes
 * against the view and against each other. gather() does the walk and already reports texts too
 * big for their own box, because the measured layout is at hand there. layoutProblems() runs the
 * other two checks once the list is complete, since overlaps need all boxes. smallestText() makes
 * a separate walk with similar visibility rules and converts font sizes to view pixels.
 */
#include "support/layout_check.h"

#include "engine/render/text_layout.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace novel::testing {

namespace {

constexpr float kSlack = 1;         // canvas units a box may pass an edge by (rounding)
constexpr float kMinOverlap = 2;    // both ways, for two boxes to count as lying over each other
constexpr float kInvisible = 0.02f; // alpha below which a thing is not seen

// One object can give two boxes, one for its text and one for its control. `object` is what lets
// the overlap check recognise such a pair.
struct Box {
    engine::Object* object;
    engine::Rect rect;
    std::string what;
    const engine::Object* scroll; // the scroll view it lies in, if any
};

// Values are rounded for reading only; the checks use the exact ones. A box at x = -1.4 is
// reported, yet printed as -1.
std::string describe(engine::Rect r)
{
    std::ostringstream out;
    out << "(" << std::lround(r.x) << "," << std::lround(r.y) << " " << std::lround(r.width) << "x"
        << std::lround(r.height) << ")";
    return out.str();
}

bool isAncestor(const engine::Object* maybe, const engine::Object* of)
{
    for (const engine::Object* o = of->parent(); o; o = o->parent())
        if (o == maybe)
            return true;
    return false;
}

const engine::Object* scrollAbove(const engine::Object& o)
{
    for (const engine::Object* p = o.parent(); p; p = p->parent())
        if (p->getComponent<engine::ScrollView>())
            return p;
    return nullptr;
}

// Looks at the direct parent only, so a label nested deeper in an input field is treated as
// ordinary text.
bool inField(const engine::Object& o) { return o.parent() && o.parent()->getComponent<engine::InputField>(); }

// Where the lines of `label` are drawn, in canvas units; records a text too big for its box.
engine::Rect textBox(const engine::Label& label, engine::Rect world, engine::Rect local,
                     std::vector<std::string>& problems, const std::string& name)
{
    // Scale from the label's own units to canvas units: a local width of 150 shown 300 wide gives
    // 2. A zero-sized side uses 1 to avoid dividing by zero.
    float kx = local.width != 0 ? world.width / local.width : 1,
          ky = local.height != 0 ? world.height / local.height : 1;
    float wrap = label.wrap ? local.width : std::numeric_limits<float>::infinity();
    engine::TextLayout layout = engine::TextMeasure::layout(label.text, label.shownFontSize(), wrap);
    // Layout and box are both in local units here, so the fit does not depend on how the label is
    // scaled.
    if (layout.height > local.height + kSlack || layout.width > local.width + kSlack)
        problems.push_back(name + ": \"" + label.text + "\" needs " + std::to_string(int(layout.width)) + "x" +
                           std::to_string(int(layout.height)) + " in a box of " + describe(local));
    // The alignment value counts three columns per row. Value 5 gives fx = 1 and fy = 0.5, so a
    // text 80 wide in a box 200 wide starts 120 in.
    int align = int(label.alignment);
    float fx = float(align % 3) / 2, fy = float(align / 3) / 2;
    // The size is capped at the box, so a text already reported as too big does not also cause
    // faults outside its box.
    float w = std::min(layout.width, local.width) * kx, h = std::min(layout.height, local.height) * ky;
    return {world.x + (world.width - w) * fx, world.y + (world.height - h) * fy, w, h};
}

void gather(engine::Object& o, std::vector<Box>& boxes, std::vector<std::string>& problems)
{
    // Returning here drops the whole subtree, not just this object.
    if (o.isDestroyed() || !o.activeInHierarchy())
        return;
    auto* rt = o.getComponent<engine::RectTransform>();
    if (rt && rt->canvas() && engine::CanvasGroup::effectiveAlpha(o) > kInvisible) {
        engine::Rect world = rt->worldRect();
        const engine::Object* scroll = scrollAbove(o);
        auto* label = o.getComponent<engine::Label>();
        if (label && label->enabled() && !label->text.empty() && label->drawnAlpha() > kInvisible && !inField(o))
            boxes.push_back(
                {&o, textBox(*label, world, rt->rect(), problems, o.name()), "text \"" + label->text + "\"", scroll});
        auto* control = o.getComponent<engine::Selectable>();
        auto* image = o.getComponent<engine::Image>();
        // A control without an Image is still gathered; one whose Image is nearly transparent is
        // not.
        if (control && control->enabled() && (!image || image->drawnAlpha() > kInvisible))
            boxes.push_back({&o, world, "control", scroll});
    }
    for (auto& child : o.children())
        gather(*child, boxes, problems);
}

// Unlike gather(), this also counts the text inside input fields.
void findSmallest(engine::Object& o, SmallestText& smallest)
{
    if (o.isDestroyed() || !o.activeInHierarchy())
        return;
    auto* rt = o.getComponent<engine::RectTransform>();
    auto* label = o.getComponent<engine::Label>();
    if (rt && rt->canvas() && label && label->enabled() && !label->text.empty() && label->drawnAlpha() > kInvisible &&
        engine::CanvasGroup::effectiveAlpha(o) > kInvisible) {
        const engine::Rect local = rt->rect(), world = rt->worldRect();
        // Height in canvas units over local height gives the combined scale of the object and its
        // parents. A font size of 20 with a chain of 0.5 and a canvas factor of 1.5 is 15 pixels.
        const float chain = local.height != 0 ? world.height / local.height : 1;
        const float pixels = float(label->shownFontSize()) * chain * rt->canvas()->scaleFactor();
        if (pixels < smallest.pixels)
            smallest = {pixels, o.name() + " \"" + label->text + "\""};
    }
    for (auto& child : o.children())
        findSmallest(*child, smallest);
}

} // namespace

SmallestText smallestText(engine::Engine& engine, engine::Object* root)
{
    SmallestText smallest {std::numeric_limits<float>::infinity(), ""};
    if (root) {
        findSmallest(*root, smallest);
    } else {
        for (engine::Canvas* canvas : engine.ui().canvases())
            findSmallest(canvas->object(), smallest);
    }
    return smallest;
}

std::vector<std::string> layoutProblems(engine::Engine& engine, engine::Object* root)
{
    std::vector<std::string> problems;
    std::vector<Box> boxes;
    engine::Vec2 view;
    if (root) {
        gather(*root, boxes, problems);
    } else {
        for (engine::Canvas* canvas : engine.ui().canvases())
            gather(canvas->object(), boxes, problems);
    }
    // The last canvas sets the view size, even when `root` is given, so the canvases are taken to
    // share one size.
    for (engine::Canvas* canvas : engine.ui().canvases())
        view = canvas->size();
    for (const Box& b : boxes) {
        if (b.scroll)
            continue;
        const engine::Rect& r = b.rect;
        if (r.x < -kSlack || r.y < -kSlack || r.x + r.width > view.x + kSlack || r.y + r.height > view.y + kSlack)
            problems.push_back(b.object->name() + " (" + b.what + ") " + describe(r) + " is not inside the view " +
                               describe({0, 0, view.x, view.y}));
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box &a = boxes[i], &b = boxes[j];
            // A button and the caption below it in the tree are meant to overlap, so ancestors are
            // skipped. Boxes are compared only when both lie in the same scroll view or both in
            // none.
            if (a.object == b.object || a.scroll != b.scroll || isAncestor(a.object, b.object) ||
                isAncestor(b.object, a.object))
                continue;
            engine::Rect both = a.rect.intersect(b.rect);
            // Both sides must reach the limit: neighbours sharing a strip 1 wide and 40 high pass,
            // a strip 3 wide is reported.
            if (both.width >= kMinOverlap && both.height >= kMinOverlap)
                problems.push_back(a.object->name() + " (" + a.what + ") " + describe(a.rect) + " lies over " +
                                   b.object->name() + " (" + b.what + ") " + describe(b.rect));
        }
    return problems;
}

} // namespace novel::testing
