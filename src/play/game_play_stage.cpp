// Game_PlayController: the background fitted to cover the view, and the three portrait
// slots shown, swapped, scaled and placed by the stage arithmetic.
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

void Game_PlayController::setBackground()
{
    // No background (id 0) keeps the picture on screen.
    if (previousBackgroundId == CurrentScene->backgroundImageID || CurrentScene->backgroundImageID <= 0)
        return;
    int id = CurrentScene->backgroundImageID;
    if (background)
        background->setPicture(gameController ? gameController->getBackgroundSprite(std::to_string(id)) : nullptr);
    previousBackgroundId = id;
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
    if (present.x > 0)
        s *= present.x;
    backgroundTransform->setLocalScale({s, s, s});
    last_sprite_resized = "Sprite" + std::to_string(CurrentScene->backgroundImageID);
    engine::DebugLog::logParts("Resized: ", last_sprite_resized);
}

void Game_PlayController::setActor(engine::Object* slot, int& previousId, int imageId)
{
    if (previousId == imageId)
        return;
    previousId = imageId;
    if (!slot)
        return;
    if (imageId == 0) {
        slot->setActive(false);
        return;
    }
    slot->setActive(true);
    if (auto* renderer = slot->getComponent<engine::SpriteRenderer>())
        renderer->setPicture(gameController ? gameController->getActorSprite(std::to_string(imageId)) : nullptr);
}

void Game_PlayController::setLeftActor()
{
    int id = CurrentScene->stageLeftPosImageID;
    bool changed = previousActorLeft != id;
    setActor(actorLeft, previousActorLeft, id);
    if (changed && id == 0)
        return;
    setActorLeftScale();
    setActorLeftPosition();
}

void Game_PlayController::setRightActor()
{
    int id = CurrentScene->stageRightPosImageID;
    bool changed = previousActorRight != id;
    setActor(actorRight, previousActorRight, id);
    if (changed && id == 0)
        return;
    setActorRightScale();
    setActorRightPosition();
}

void Game_PlayController::setCenterActor()
{
    int id = CurrentScene->stageCenterPosImageID;
    bool changed = previousActorCenter != id;
    setActor(actorCenter, previousActorCenter, id);
    if (changed && id == 0)
        return;
    setActorCenterScale();
    setActorCenterPosition();
}

void Game_PlayController::setActorLeftScale()
{
    if (CurrentScene->stageLeftPosImageID <= 0 || !actorLeft)
        return;
    float s = CurrentScene->stageLeftPoScaleImage;
    actorLeftScale = s;
    actorLeft->transform().setLocalScale({s * actorScaleModifier, s * actorScaleModifier, 1});
}

void Game_PlayController::setActorRightScale()
{
    if (CurrentScene->stageRightPosImageID <= 0 || !actorRight)
        return;
    float s = CurrentScene->stageRightPosScaleImage;
    actorRightScale = s;
    actorRight->transform().setLocalScale({s * actorScaleModifier, s * actorScaleModifier, 1});
}

void Game_PlayController::setActorCenterScale()
{
    if (CurrentScene->stageCenterPosImageID <= 0 || !actorCenter)
        return;
    float s = std::min(CurrentScene->stageCenterPosScaleImage, 0.8f);
    actorCenterScale = s;
    actorCenter->transform().setLocalScale({s * actorScaleModifier, s * actorScaleModifier, 1});
}

void Game_PlayController::setActorLeftPosition()
{
    if (CurrentScene->stageLeftPosImageID <= 0)
        return;
    placeActor(actorLeft, CurrentScene->stageLeftPosImageID, CurrentScene->stageLeftPosVerticalOff,
               CurrentScene->stageLeftPosHorizOff, true, int(StageSlot::Left));
}

void Game_PlayController::setActorRightPosition()
{
    if (CurrentScene->stageRightPosImageID <= 0)
        return;
    placeActor(actorRight, CurrentScene->stageRightPosImageID, CurrentScene->stageRightPosVerticalOff,
               CurrentScene->stageRightPosHorizOff, true, int(StageSlot::Right));
}

void Game_PlayController::setActorCenterPosition()
{
    if (CurrentScene->stageCenterPosImageID <= 0)
        return;
    placeActor(actorCenter, CurrentScene->stageCenterPosImageID, CurrentScene->stageCenterPosVerticalOff, 0, false,
               int(StageSlot::Center));
}

void Game_PlayController::placeActor(engine::Object* slotObject, int imageId, float v, float u, bool hasHorizontal,
                                     int slotKind)
{
    if (!slotObject)
        return;
    auto* renderer = slotObject->getComponent<engine::SpriteRenderer>();
    if (!renderer)
        return;
    engine::Bounds bounds = renderer->bounds();
    engine::Camera* camera = engine::Camera::main();
    PortraitInput in;
    in.slot = StageSlot(slotKind);
    in.imageId = imageId;
    in.width = bounds.size.x;
    in.height = bounds.size.y;
    in.verticalOffset = v;
    in.horizontalOffset = hasHorizontal ? u : 0;
    in.viewWidth = worldWidth;
    in.viewHeight = worldHeight;
    in.aspect = camera ? camera->aspect() : 0;
    PortraitTuning t;
    t.topMargin = actorTopMargin;
    t.verticalOffsetModifier = actorVerticalOffsetModifier;
    t.horizontalOffsetModifier = actorHorizontalOffsetModifier;
    t.leftPos = actorLeftHorizontalPos;
    t.rightPos = actorRightHorizontalPos;
    t.centerPos = actorCentralHorizontalPos;
    t.vOffset2521 = vOffset2521;
    t.hOffset2521 = hOffset2521;
    t.vOffset2541 = vOffset2541;
    t.hOffset2541 = hOffset2541;
    t.hOffsetEmiruRinako = hOffsetEmiruRinako;
    engine::Vec2 at = portraitPosition(in, t);
    slotObject->transform().setPosition({at.x, at.y, 0});

    const float w = in.width, h = in.height, ratio = h != 0 ? w / h : 0;
    switch (in.slot) {
    case StageSlot::Left:
        actorLeftWidth = w, actorLeftHeight = h, actorLeftRatio = ratio, actorLeftOffsetH = u, actorLeftOffsetV = v;
        break;
    case StageSlot::Right:
        actorRightWidth = w, actorRightHeight = h, actorRightRatio = ratio, actorRightOffsetH = u, actorRightOffsetV = v;
        break;
    case StageSlot::Center:
        actorCenterWidth = w, actorCenterHeight = h, actorCenterRatio = ratio, actorCenterOffsetV = v;
        break;
    }
}

} // namespace novel
