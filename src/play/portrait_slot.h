#pragma once
// One of the play screen's three portrait places (left, right, centre): its sprite
// object, the picture it shows, where it stands across the view, and what the last
// placement measured. What a scene asks of a place is read with `slotScene`.
#include "play/stage_layout.h"

namespace engine {
class Object;
}

namespace novel {

struct SceneModel;

struct PortraitSlot {
    StageSlot kind = StageSlot::Left;
    engine::Object* object = nullptr;
    int previousId = -1;     // the picture shown; -1 before the first scene, 0 for none
    float horizontalPos = 0; // across the view, 0 (left edge) to 1 (right edge)
    // The last placement: the portrait as drawn, its ratio, the scene's offsets and scale.
    float width = 0, height = 0, ratio = 0, offsetH = 0, offsetV = 0, scale = 0;
};

// What a scene asks of one place: the picture, its scale, and its offsets (the centre
// place has no horizontal offset).
struct SlotScene {
    int imageId = 0;
    float scale = 0;
    float verticalOffset = 0;
    float horizontalOffset = 0;
    bool hasHorizontal = false;
};

SlotScene slotScene(const SceneModel& scene, StageSlot kind);

} // namespace novel
