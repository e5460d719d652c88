#include "engine/ui/rect_transform.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"

#include <nlohmann/json.hpp>

namespace engine {

RectTransform& RectTransform::fill(float inset)
{
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {0, 0};
    sizeDelta = {-2 * inset, -2 * inset};
    return *this;
}

RectTransform& RectTransform::place(Vec2 anchor, Vec2 position, Vec2 size)
{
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

Rect RectTransform::parentRect() const
{
    for (Object* o = object().parent(); o; o = o->parent()) {
        if (auto* c = o->getComponent<Canvas>()) {
            auto size = c->size();
            return {0, 0, size.x, size.y};
        }
        if (auto* r = o->getComponent<RectTransform>())
            return r->rect();
    }
    return {0, 0, 0, 0};
}

Rect RectTransform::rect() const
{
    if (auto* own = object().getComponent<Canvas>()) {
        auto size = own->size();
        return {0, 0, size.x, size.y};
    }
    Rect p = parentRect();
    Vec2 aMin {p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
    Vec2 aMax {p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height};
    float width = aMax.x - aMin.x + sizeDelta.x;
    float height = aMax.y - aMin.y + sizeDelta.y;
    Vec2 pivotAt {lerp(aMin.x, aMax.x, pivot.x) + anchoredPosition.x,
                  lerp(aMin.y, aMax.y, pivot.y) + anchoredPosition.y};
    return {pivotAt.x - pivot.x * width, pivotAt.y - pivot.y * height, width, height};
}

Rect RectTransform::worldRect() const
{
    // Each scale acts around its own object's pivot, innermost first.
    Rect r = rect();
    for (Object* o = &object(); o; o = o->parent()) {
        if (o->getComponent<Canvas>())
            break;
        auto* rt = o->getComponent<RectTransform>();
        if (!rt)
            continue;
        Vec3 s = o->transform().localScale();
        if (s.x == 1 && s.y == 1)
            continue;
        Rect own = rt->rect();
        Vec2 pivotAt {own.x + rt->pivot.x * own.width, own.y + rt->pivot.y * own.height};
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
