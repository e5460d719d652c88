/*
 * Neither function keeps state: coverScale compares the two fitting ratios, while portraitPosition
 * gathers the offsets, then finds a clamped y, then an x by slot, with the view's centre as
 * origin.
 */
#include "play/stage_layout.h"

#include "play/play_settings.h"

namespace novel {

float coverScale(float viewWidth, float viewHeight, float w, float h)
{
    // The left side is the height drawn at the width's scale: a 4 x 3 picture in a 16 x 9 view
    // gives 12, which is not below 9, so the scale is 16 / 4 = 4.
    return viewWidth / (w / h) < viewHeight ? viewHeight / h : viewWidth / w;
}

namespace {

bool isEmiruRinako(int id) { return (id >= 3956 && id <= 3967) || id == 4106 || id == 4169; }

} // namespace

engine::Vec2 portraitPosition(const PortraitInput& in, const PortraitTuning& t)
{
    const float W = in.viewWidth, H = in.viewHeight, h = in.height;
    const bool side = in.slot != StageSlot::Center;
    float v = in.verticalOffset;
    float u = side ? in.horizontalOffset : 0;
    if (v > 0)
        v *= t.verticalOffsetModifier;
    if (side)
        u *= t.horizontalOffsetModifier;
    if (in.slot == StageSlot::Left && isEmiruRinako(in.imageId))
        u += t.hOffsetEmiruRinako;
    if (in.imageId == 2521) {
        v += t.vOffset2521;
        if (in.slot == StageSlot::Right)
            u += t.hOffset2521;
    } else if (in.imageId == 2541) {
        v += t.vOffset2541;
        if (in.slot == StageSlot::Right)
            u += t.hOffset2541;
    }

    float y = H / 2 - h / 2 - t.topMargin - v;
    if (y - h / 2 > -H / 2)
        y = h / 2 - H / 2;
    // The top clamp comes last so that it wins for a portrait taller than the view, whose lower
    // part then runs past the bottom edge.
    if (y + h / 2 > H / 2)
        y = H / 2 - h / 2;

    float x = 0;
    switch (in.slot) {
    case StageSlot::Left:
        x = u + W * t.leftPos - W / 2;
        break;
    case StageSlot::Right:
        x = u + W * t.rightPos - W / 2;
        break;
    case StageSlot::Center:
        x = W * t.centerPos - W / 2;
        break;
    }
    if (side && in.aspect >= 1.0f && in.aspect < 1.5f)
        x += in.slot == StageSlot::Left ? -play::squareScreenShift : play::squareScreenShift;
    return {x, y};
}

} // namespace novel
