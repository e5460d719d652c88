/*
 * The position is worked out again at start and in each late update, but written, with a redraw
 * requested, only when it differs.
 */
#include "kit/view_corner.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"

namespace novel {

void ViewCorner::place()
{
    auto* camera = engine::Camera::main();
    if (!camera)
        return;
    const float halfHeight = camera->orthographicSize;
    const float halfWidth = halfHeight * camera->aspect();
    const engine::Vec2 in = halfWidth < halfHeight ? tallInset : inset;
    // With orthographicSize 5 and a 16:9 view, the default inset gives x 6.89 and y 3.5.
    const engine::Vec3 wanted {halfWidth - in.x, halfHeight - in.y, transform().localPosition().z};
    if (transform().localPosition() != wanted) {
        transform().setLocalPosition(wanted);
        engine().markDirty();
    }
}

} // namespace novel
