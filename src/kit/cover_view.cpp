/*
 * Scales a world sprite to cover the main camera's view, within the limit set by maxZoom.
 */
#include "kit/cover_view.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/picture.h"
#include "engine/render/sprite_renderer.h"

#include <algorithm>

namespace novel {

void CoverView::fit()
{
    auto* sprite = getComponent<engine::SpriteRenderer>();
    auto* camera = engine::Camera::main();
    if (!sprite || !sprite->picture() || !camera)
        return;
    float viewHeight = 2 * camera->orthographicSize;
    float viewWidth = viewHeight * camera->aspect();
    float pictureWidth = float(sprite->picture()->width()) / engine::pixelsPerUnit;
    float pictureHeight = float(sprite->picture()->height()) / engine::pixelsPerUnit;
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return;
    float scale = std::max(viewWidth / pictureWidth, viewHeight / pictureHeight);
    // The limit counts from the scale that shows the whole picture. With ratios of 0.5 and 2,
    // covering needs 2, but a maxZoom of 3 stops at 1.5 and leaves part of the view uncovered.
    if (maxZoom > 0)
        scale = std::min(scale, maxZoom * std::min(viewWidth / pictureWidth, viewHeight / pictureHeight));
    engine::Vec3 wanted {scale, scale, 1};
    if (transform().localScale() != wanted) {
        transform().setLocalScale(wanted);
        engine().markDirty();
    }
}

} // namespace novel
