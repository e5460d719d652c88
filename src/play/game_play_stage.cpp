// Game_PlayController: the background fitted to cover the view, and the three portrait
// slots (PortraitSlot) shown, swapped, scaled and placed by the stage arithmetic.
#include "play/game_play_controller.h"

#include "core/story_services.h"
#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/picture.h"
#include "engine/render/sprite_renderer.h"
#include "play/stage_layout.h"

#include <algorithm>

namespace novel {

// Does nothing while the scene keeps the same picture id; otherwise it swaps the picture, records
// the id and has resizeBackground fit it to the view.
void Game_PlayController::setBackground()
{
    // No background (id 0) keeps the picture on screen.
    if (previousBackgroundId == CurrentScene->backgroundImageID || CurrentScene->backgroundImageID <= 0)
        return;
    int id = CurrentScene->backgroundImageID;
    if (background)
        background->setPicture(gameController ? gameController->getBackgroundSprite(std::to_string(id)) : nullptr);
    previousBackgroundId = id;
    // The scale left by the last picture's fit is undone before the new picture is measured.
    if (backgroundTransform)
        backgroundTransform->setLocalScale({1, 1, 1});
    resizeBackground();
}

void Game_PlayController::resizeBackground()
{
    if (!background || !backgroundTransform)
        return;
    const auto& picture = background->picture();
    // A missing picture has nothing to fit.
    if (!picture || last_sprite_resized == picture->name())
        return;
    engine::Bounds bounds = background->bounds();
    float w = bounds.size.x, h = bounds.size.y;
    if (w <= 0 || h <= 0)
        return;
    float s = coverScale(worldWidth, worldHeight, w, h);
    // The bounds were measured at the present scale; the fit is for scale 1.
    engine::Vec3 present = backgroundTransform->localScale();
    // A picture with a natural width of 10 measures 20 at scale 2, so the factor found from its
    // bounds is half of what scale 1 needs; multiplying by the present 2 restores it.
    if (present.x > 0)
        s *= present.x;
    backgroundTransform->setLocalScale({s, s, s});
    // For id 12 this is "Sprite12". The check above compares it with the picture's own name, so a
    // repeated call skips the fit only when the two agree.
    last_sprite_resized = "Sprite" + std::to_string(CurrentScene->backgroundImageID);
    engine::DebugLog::logParts("Resized: ", last_sprite_resized);
}

// The id is recorded even when the slot has no object, so a repeated id always returns at the
// first check.
void Game_PlayController::showActorPicture(PortraitSlot& slot, int imageId)
{
    if (slot.previousId == imageId)
        return;
    slot.previousId = imageId;
    if (!slot.object)
        return;
    // Id 0 means an empty place: the object is hidden and its renderer keeps the old picture.
    if (imageId == 0) {
        slot.object->setActive(false);
        return;
    }
    slot.object->setActive(true);
    if (auto* renderer = slot.object->getComponent<engine::SpriteRenderer>())
        renderer->setPicture(gameController ? gameController->getActorSprite(std::to_string(imageId)) : nullptr);
}

// The order matters: the picture is set first, then the scale, and placeActor comes last because
// it measures the bounds that both of them determine.
void Game_PlayController::setActor(PortraitSlot& slot)
{
    SlotScene wanted = slotScene(*CurrentScene, slot.kind);
    showActorPicture(slot, wanted.imageId);
    if (wanted.imageId <= 0)
        return; // an empty place keeps its last scale and position
    if (slot.object) {
        // The slot keeps the scene's own scale; only the transform gets the modifier. A scale of
        // 0.5 with a modifier of 1.5 draws at 0.75.
        slot.scale = wanted.scale;
        float s = wanted.scale * actorScaleModifier;
        slot.object->transform().setLocalScale({s, s, 1});
    }
    placeActor(slot, wanted);
}

// Gathers the measured size, the scene's offsets and the controller's tuning values, and leaves
// the arithmetic to portraitPosition. Without an object or a renderer nothing is measured, and the
// slot's stored numbers stay as they were.
void Game_PlayController::placeActor(PortraitSlot& slot, const SlotScene& wanted)
{
    if (!slot.object)
        return;
    auto* renderer = slot.object->getComponent<engine::SpriteRenderer>();
    if (!renderer)
        return;
    engine::Bounds bounds = renderer->bounds();
    engine::Camera* camera = engine::Camera::main();
    PortraitInput in;
    in.slot = slot.kind;
    in.imageId = wanted.imageId;
    in.width = bounds.size.x;
    in.height = bounds.size.y;
    in.verticalOffset = wanted.verticalOffset;
    in.horizontalOffset = wanted.hasHorizontal ? wanted.horizontalOffset : 0;
    in.viewWidth = worldWidth;
    in.viewHeight = worldHeight;
    in.aspect = camera ? camera->aspect() : 0;
    PortraitTuning t;
    t.topMargin = actorTopMargin;
    t.verticalOffsetModifier = actorVerticalOffsetModifier;
    t.horizontalOffsetModifier = actorHorizontalOffsetModifier;
    t.leftPos = actorLeft.horizontalPos;
    t.rightPos = actorRight.horizontalPos;
    t.centerPos = actorCenter.horizontalPos;
    t.vOffset2521 = vOffset2521;
    t.hOffset2521 = hOffset2521;
    t.vOffset2541 = vOffset2541;
    t.hOffset2541 = hOffset2541;
    t.hOffsetEmiruRinako = hOffsetEmiruRinako;
    engine::Vec2 at = portraitPosition(in, t);
    slot.object->transform().setPosition({at.x, at.y, 0});

    // The numbers used for this placement stay on the slot. A portrait 3 wide and 6 high has ratio
    // 0.5; a height of 0 gives 0 rather than a division by zero.
    slot.width = in.width;
    slot.height = in.height;
    slot.ratio = in.height != 0 ? in.width / in.height : 0;
    slot.offsetH = in.horizontalOffset;
    slot.offsetV = in.verticalOffset;
}

} // namespace novel
