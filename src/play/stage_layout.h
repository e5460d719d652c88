#pragma once
// The stage arithmetic of the play screen, apart from any object so it can be checked
// on its own: the background's cover scale and a portrait's place in the view. All
// values are world units; the view is centred on the origin.
#include "engine/core/math.h"

namespace novel {

enum class StageSlot { Left, Right, Center };

// The scale that makes a picture of w x h cover a view of viewWidth x viewHeight: the
// larger of the two ratios, so the overflowing side is cropped.
float coverScale(float viewWidth, float viewHeight, float w, float h);

// The editor values the placement uses.
struct PortraitTuning {
    float topMargin = 0;
    float verticalOffsetModifier = 1;
    float horizontalOffsetModifier = 1;
    float leftPos = 0.2f, rightPos = 0.8f, centerPos = 0.5f; // fractions of the view's width
    float vOffset2521 = 0, hOffset2521 = 0, vOffset2541 = 0, hOffset2541 = 0, hOffsetEmiruRinako = 0;
};

struct PortraitInput {
    StageSlot slot = StageSlot::Left;
    int imageId = 0;
    float width = 0, height = 0;         // the portrait as drawn, after its scale
    float verticalOffset = 0;            // from the scene
    float horizontalOffset = 0;          // from the scene; the centre slot has none
    float viewWidth = 0, viewHeight = 0; // the camera's view
    float aspect = 0;                    // the camera's width / height
};

// Where the portrait's centre goes: hanging from the top margin, standing on the
// bottom edge when it is shorter than the room below the margin, never above the top;
// side slots move apart on nearly square screens.
engine::Vec2 portraitPosition(const PortraitInput& in, const PortraitTuning& tuning);

} // namespace novel
