/*
 * Sizes a canvas picture from the ratio of the canvas to the picture, writing the size only when
 * it differs.
 */
#include "kit/cover_image.h"

#include "engine/core/engine.h"
#include "engine/render/picture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>

namespace novel {

void CoverImage::fit()
{
    auto* rt = getComponent<engine::RectTransform>();
    auto* image = getComponent<engine::Image>();
    engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!canvas)
        return;
    engine::Vec2 area = canvas->size();
    engine::Vec2 size = area;
    if (image && image->picture && image->picture->width() > 0 && image->picture->height() > 0) {
        float across = area.x / float(image->picture->width());
        float down = area.y / float(image->picture->height());
        bool whole = wholeWhenUpright && area.y > area.x;
        // The larger ratio covers the canvas, the smaller shows the whole picture. A 1920 by 1080
        // picture on a 1080 by 1920 canvas has ratios of 0.5625 and about 1.78, giving a height of
        // 607.5 when whole or 1920 when covering.
        float scale = whole ? std::min(across, down) : std::max(across, down);
        size = {float(image->picture->width()) * scale, float(image->picture->height()) * scale};
    }
    if (rt->sizeDelta.x != size.x || rt->sizeDelta.y != size.y) {
        rt->sizeDelta = size;
        engine().markDirty();
    }
}

} // namespace novel
