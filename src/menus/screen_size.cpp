/*
 * Doubles the world position of the viewport corner {1, 1}: a corner at (8, 4.5) gives a width of
 * 16 and a height of 9.
 */
#include "menus/screen_size.h"

#include "engine/render/camera.h"

namespace novel {

float ScreenSize::GetScreenToWorldHeight()
{
    auto* camera = engine::Camera::main();
    return camera ? 2 * camera->viewportToWorldPoint({1, 1, 0}).y : 0.f;
}

float ScreenSize::GetScreenToWorldWidth()
{
    auto* camera = engine::Camera::main();
    return camera ? 2 * camera->viewportToWorldPoint({1, 1, 0}).x : 0.f;
}

} // namespace novel
