#pragma once
// The orthographic main camera, centred on its object's position (the origin by
// default). orthographicSize is half the view's height in world units; the width
// follows the view's aspect ratio.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Camera : public CloneableComponent<Camera> {
public:
    float orthographicSize = 5.4f;
    Color background = Color::black();

    float aspect() const;
    // Viewport (0,0 bottom-left .. 1,1 top-right) to world point.
    Vec3 viewportToWorldPoint(Vec3 viewport) const;
    // World point to window pixels (y down).
    Vec2 worldToScreen(Vec3 world) const;
    // The camera tagged "MainCamera", or the first camera found.
    static Camera* main();
};

} // namespace engine
