/*
 * Turns anchors, pivot and offsets into canvas rectangles by recursion: rect() asks parentRect(),
 * which asks the nearest rectangle above, until a canvas supplies its size. frame() keeps only the
 * links to those ancestors, keyed by the tree revision; the numbers are computed afresh on each
 * call, so changed anchors or sizes need no invalidation. worldRect() applies scales along the
 * same links.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/object.h"
#include "engine/core/tree_revision.h"
#include "engine/ui/canvas.h"

#include <nlohmann/json.hpp>

namespace engine {

RectTransform& RectTransform::fill(float inset)
{
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {0, 0};
    // sizeDelta adds to the anchor span: an inset of 10 in a 200-wide parent gives 200 - 20 = 180.
    sizeDelta = {-2 * inset, -2 * inset};
    return *this;
}

RectTransform& RectTransform::place(Vec2 anchor, Vec2 position, Vec2 size)
{
    // Equal anchors span nothing, so sizeDelta is the full size here.
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    return *this;
}

Canvas* RectTransform::canvas() const
{
    for (Object* o = &object(); o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>())
            return c;
    return nullptr;
}

const RectTransform::Frame& RectTransform::frame() const
{
    if (m_frame.revision == TreeRevision::current())
        return m_frame;
    m_frame.ownCanvas = object().getComponent<Canvas>();
    m_frame.parentCanvas = nullptr;
    m_frame.parentRect = nullptr;
    for (Object* o = object().parent(); o; o = o->parent()) {
        // The canvas is asked for first, so an object with both a canvas and a rectangle counts as
        // a canvas.
        if ((m_frame.parentCanvas = o->getComponent<Canvas>()))
            break;
        if ((m_frame.parentRect = o->getComponent<RectTransform>()))
            break;
    }
    m_frame.revision = TreeRevision::current();
    return m_frame;
}

Rect RectTransform::parentRect() const
{
    const Frame& f = frame();
    if (f.parentCanvas) {
        auto size = f.parentCanvas->size();
        return {0, 0, size.x, size.y};
    }
    if (f.parentRect)
        return f.parentRect->rect();
    return {0, 0, 0, 0};
}

Rect RectTransform::rect() const
{
    if (const Canvas* own = frame().ownCanvas) {
        auto size = own->size();
        return {0, 0, size.x, size.y};
    }
    Rect p = parentRect();
    Vec2 aMin {p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
    Vec2 aMax {p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height};
    float width = aMax.x - aMin.x + sizeDelta.x;
    float height = aMax.y - aMin.y + sizeDelta.y;
    // In a 200-wide parent at x 0, with anchors and pivot at 0.5 and sizeDelta 100, the pivot
    // lands at 100 and the left edge at 100 - 50 = 50.
    Vec2 pivotAt {lerp(aMin.x, aMax.x, pivot.x) + anchoredPosition.x,
                  lerp(aMin.y, aMax.y, pivot.y) + anchoredPosition.y};
    return {pivotAt.x - pivot.x * width, pivotAt.y - pivot.y * height, width, height};
}

Rect RectTransform::worldRect() const
{
    // Each scale acts around its own object's pivot, innermost first, up to the canvas
    // (objects between without a rectangle of their own scale nothing here).
    Rect r = rect();
    if (frame().ownCanvas)
        return r;
    for (const RectTransform* rt = this; rt; rt = rt->frame().parentRect) {
        Vec3 s = rt->object().transform().localScale();
        if (s.x == 1 && s.y == 1)
            continue;
        Rect own = rt->rect();
        Vec2 pivotAt {own.x + rt->pivot.x * own.width, own.y + rt->pivot.y * own.height};
        // With the pivot at 100 and scale 2, a left edge at 50 moves to 0 and a width of 100
        // becomes 200.
        r = {pivotAt.x + (r.x - pivotAt.x) * s.x, pivotAt.y + (r.y - pivotAt.y) * s.y, r.width * s.x, r.height * s.y};
    }
    return r;
}

void RectTransform::describe(nlohmann::ordered_json& out) const
{
    Rect r = worldRect();
    out["rect"] = {r.x, r.y, r.width, r.height};
}

} // namespace engine
