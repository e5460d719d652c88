#pragma once
// The root of a UI tree: a surface of a reference resolution scaled to the view.
// By default the whole reference area stays in the view at any shape: the scale follows
// whichever of the view's width and height is the tighter fit, and the canvas grows
// along the other axis. Without that, the scale follows the view's width or height
// (matchWidthOrHeight 0 or 1, or a blend), and the extent along the other axis follows
// the view's aspect, which can cut the reference area off.
// A canvas may name a second reference area for views taller than wide (a phone held
// upright): there it takes the place of the first, so a screen arranged for it keeps its
// text at the size it has on a wide view instead of shrinking to fit 1920 units across.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/tree_revision.h"

namespace engine {

class Canvas : public CloneableComponent<Canvas> {
public:
    Vec2 referenceResolution {1920, 1080};
    Vec2 tallReferenceResolution {0, 0}; // none while zero
    bool keepReferenceInView = true;
    float matchWidthOrHeight = 1; // 1: keep the reference height
    RevisedField<int> sortingOrder = 0;

    // The view is taller than wide and the canvas has an area for that.
    bool tall() const;
    // The reference area in force for the view's shape.
    Vec2 activeReference() const;
    float scaleFactor() const;
    Vec2 size() const; // canvas units
    Vec2 screenToCanvas(Vec2 screen) const;
    Vec2 canvasToScreen(Vec2 point) const;

private:
    // The last scale worked out and what it was worked out from: every rectangle on the
    // canvas asks for the canvas size, and the scale takes a logarithm and a power.
    struct ScaleMemo {
        Vec2 screen, reference;
        bool keepReferenceInView = false;
        float matchWidthOrHeight = 0;
        float factor = 0; // none yet while zero
    };
    mutable ScaleMemo m_scale;
};

} // namespace engine
