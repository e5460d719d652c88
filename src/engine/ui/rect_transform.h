#pragma once
// Layout rectangle of a UI object, relative to its parent's rectangle on the canvas.
// Canvas space has its origin at the top-left corner and y growing downwards; anchors
// and pivot are fractions of the parent's rectangle in that space ((0,0) top-left,
// (1,1) bottom-right). The object's Transform scale applies around the pivot.
#include "engine/core/component.h"
#include "engine/core/math.h"

#include <cstdint>

namespace engine {

class Canvas;

class RectTransform : public CloneableComponent<RectTransform> {
public:
    Vec2 anchorMin {0.5f, 0.5f};
    Vec2 anchorMax {0.5f, 0.5f};
    Vec2 pivot {0.5f, 0.5f};
    Vec2 anchoredPosition; // offset of the pivot from its anchor point
    Vec2 sizeDelta {100, 100};

    // Stretch over the whole parent, with an inset on every side.
    RectTransform& fill(float inset = 0);
    // A fixed size placed at an anchor of the parent (pivot at the same fraction).
    RectTransform& place(Vec2 anchor, Vec2 position, Vec2 size);

    // The rectangle in canvas units, before scale.
    Rect rect() const;
    // The rectangle as drawn: every scale up the chain applied.
    Rect worldRect() const;
    // The canvas this object is drawn on, if any.
    Canvas* canvas() const;

    void describe(nlohmann::ordered_json& out) const override;

private:
    // What this rectangle is laid out in: its own canvas, else the nearest canvas or
    // rectangle above it. Found by walking up and asking each object for its
    // components, so it is kept while the tree keeps its shape (see TreeRevision): hit
    // tests and layout ask for rectangles all the time. A copy finds its own.
    struct Frame {
        const Canvas* ownCanvas = nullptr;
        const Canvas* parentCanvas = nullptr;
        const RectTransform* parentRect = nullptr;
        std::uint64_t revision = 0; // none found yet while zero
        Frame() = default;
        Frame(const Frame&) {}
        Frame& operator=(const Frame&) { return *this; }
    };
    const Frame& frame() const;
    Rect parentRect() const;

    mutable Frame m_frame;
};

} // namespace engine
