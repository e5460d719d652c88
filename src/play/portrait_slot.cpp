/*
 * Picks the scene fields that belong to one stage place, so callers can treat left, right and
 * centre alike; a centre scale of 1.2 comes out as 0.8, while 0.5 stays.
 */
#include "play/portrait_slot.h"

#include "core/scene_model.h"

#include <algorithm>

namespace novel {

SlotScene slotScene(const SceneModel& scene, StageSlot kind)
{
    switch (kind) {
    case StageSlot::Left:
        return {scene.stageLeftPosImageID, scene.stageLeftPoScaleImage, scene.stageLeftPosVerticalOff,
                scene.stageLeftPosHorizOff, true};
    case StageSlot::Right:
        return {scene.stageRightPosImageID, scene.stageRightPosScaleImage, scene.stageRightPosVerticalOff,
                scene.stageRightPosHorizOff, true};
    case StageSlot::Center:
        // A centred portrait is never drawn larger than 0.8.
        return {scene.stageCenterPosImageID, std::min(scene.stageCenterPosScaleImage, 0.8f),
                scene.stageCenterPosVerticalOff, 0, false};
    }
    // A kind outside the cases above gets picture 0 and no offsets.
    return {};
}

} // namespace novel
