#pragma once
// The second arrangement of a screen, for views taller than wide (a phone held upright).
// A screen is built for the wide reference area; an object that sits elsewhere in a tall
// view carries a TallPlace with both places, and the TallLayout on its canvas puts every
// such object in the place of the view's current shape, again whenever the view turns.
// The canvas's tall reference area (Canvas::tallReferenceResolution) is what the tall
// places are given in.
#include "engine/core/component.h"
#include "engine/core/math.h"

#include <optional>

namespace engine {
class Object;
class RectTransform;
} // namespace engine

namespace novel {

struct Placement {
    engine::Vec2 anchorMin, anchorMax, pivot, position, size;

    // A fixed size at an anchor of the parent, as RectTransform::place.
    static Placement at(engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);
    static Placement of(const engine::RectTransform& rect);
    void applyTo(engine::RectTransform& rect) const;
};

class TallPlace : public engine::CloneableComponent<TallPlace> {
public:
    Placement wide;
    Placement tall;
};

class TallLayout : public engine::Component {
public:
    // Before any lateUpdate, so what sizes text to its box sees the boxes of this shape.
    void update() override;
    // Puts every object under `root` that has a tall place where the shape wants it.
    static void arrange(engine::Object& root, bool tall);

private:
    std::optional<bool> m_arrangedTall;
};

// Records where `object` sits in a tall view; where it sits now stays its wide place.
TallPlace& placeTall(engine::Object& object, const Placement& tall);
TallPlace& placeTall(engine::Object& object, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);

// Where cell `index` of a grid of `columns` lies: its top-centre offset from the top
// centre of the parent, rows filled left to right and the grid centred across.
engine::Vec2 gridCell(int index, int columns, engine::Vec2 cell, engine::Vec2 gap, float top);

} // namespace novel
