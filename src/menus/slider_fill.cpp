/*
 * Copies the slider's normalized value into the anchors of the bar and handle, asking for a redraw
 * only when it differs from what they hold.
 */
#include "menus/slider_fill.h"

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace novel {

void SliderFill::lateUpdate()
{
    if (!slider)
        return;
    float t = slider->normalizedValue();
    if (fill && fill->anchorMax.x != t) {
        fill->anchorMax.x = t;
        engine().markDirty();
    }
    if (handle && handle->anchorMin.x != t) {
        handle->anchorMin.x = handle->anchorMax.x = t;
        engine().markDirty();
    }
}

} // namespace novel
