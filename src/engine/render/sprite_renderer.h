#pragma once
// A picture drawn in the world through the main camera, at its object's transform.
// Pictures have a fixed number of pixels per world unit; the bounds follow the
// object's position and scale.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/picture_ref.h"

namespace engine {

constexpr float pixelsPerUnit = 100.f;

struct Bounds {
    Vec3 center;
    Vec3 size;
    Vec3 min() const { return center - size * 0.5f; }
    Vec3 max() const { return center + size * 0.5f; }
};

class SpriteRenderer : public CloneableComponent<SpriteRenderer> {
public:
    Color color = Color::white();
    int sortingOrder = 0; // higher draws later (on top)
    // A decoration that keeps moving on its own (a twinkling star): the window may show
    // its changes a few times a second rather than every frame.
    bool decoration = false;

    const PictureRef& picture() const { return m_picture; }
    void setPicture(PictureRef picture);
    // World-space bounds of the drawn picture; zero size when there is none.
    Bounds bounds() const;
    void describe(nlohmann::ordered_json& out) const override;

private:
    PictureRef m_picture;
};

} // namespace engine
