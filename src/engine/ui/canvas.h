#pragma once
// The root of a UI tree: a surface of a reference resolution scaled to the view.
// The scale follows the view's width or height (matchWidthOrHeight 0 or 1, or a blend),
// so the canvas's extent along the other axis follows the view's aspect.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas : public CloneableComponent<Canvas> {
public:
    Vec2 referenceResolution {1920, 1080};
    float matchWidthOrHeight = 1; // 1: keep the reference height
    int sortingOrder = 0;

    float scaleFactor() const;
    Vec2 size() const;               // canvas units
    Vec2 screenToCanvas(Vec2 screen) const;
    Vec2 canvasToScreen(Vec2 point) const;
};

} // namespace engine
