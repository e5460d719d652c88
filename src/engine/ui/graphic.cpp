/*
 * Works out the alpha afresh on each call, so fades show at once.
 */
#include "engine/ui/graphic.h"

#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"

namespace engine {

float Graphic::drawnAlpha() const { return color.a * CanvasGroup::effectiveAlpha(object()); }

} // namespace engine
