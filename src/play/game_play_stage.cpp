// Game_PlayController: the background fitted to cover the view, and the three portrait
// slots shown, swapped, scaled and placed by the stage arithmetic.
#include "play/game_play_controller.h"

#include "core/game_controller.h"
#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/picture.h"
#include "engine/render/sprite_renderer.h"

#include <algorithm>

namespace novel {

namespace {

enum class Slot { Left, Right, Center };

bool isEmiruRinako(int id)
{
    return (id >= 3956 && id <= 3967) || id == 4106 || id == 4169;
}

} // namespace

void Game_PlayController::setBackground()
{
    if (previousBackgroundId == CurrentScene->backgroundImageID)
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
    float s = worldWidth / (w / h) < worldHeight ? worldHeight / h : worldWidth / w;
    // The bounds were measured at the present scale; the fit is for scale 1.
    engine::Vec3 present = backgroundTransform->localScale();
    if (present.x > 0)
        s *= present.x;
    backgroundTransform->setLocalScale({s, s, s});
    last_sprite_resized = "Sprite" + std::to_string(CurrentScene->backgroundImageID);
    engine::DebugLog::log("Resized: " + last_sprite_resized);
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
               CurrentScene->stageLeftPosHorizOff, true, int(Slot::Left));
}

void Game_PlayController::setActorRightPosition()
{
    if (CurrentScene->stageRightPosImageID <= 0)
        return;
    placeActor(actorRight, CurrentScene->stageRightPosImageID, CurrentScene->stageRightPosVerticalOff,
               CurrentScene->stageRightPosHorizOff, true, int(Slot::Right));
}

void Game_PlayController::setActorCenterPosition()
{
    if (CurrentScene->stageCenterPosImageID <= 0)
        return;
    placeActor(actorCenter, CurrentScene->stageCenterPosImageID, CurrentScene->stageCenterPosVerticalOff, 0, false,
               int(Slot::Center));
}

void Game_PlayController::placeActor(engine::Object* slotObject, int imageId, float v, float u, bool hasHorizontal,
                                     int slotKind)
{
    if (!slotObject)
        return;
    auto* renderer = slotObject->getComponent<engine::SpriteRenderer>();
    if (!renderer)
        return;
    const Slot slot = Slot(slotKind);
    const float W = worldWidth, H = worldHeight;
    engine::Bounds bounds = renderer->bounds();
    const float w = bounds.size.x, h = bounds.size.y;
    const float readV = v, readU = u;

    if (v > 0)
        v *= actorVerticalOffsetModifier;
    if (hasHorizontal)
        u *= actorHorizontalOffsetModifier;
    if (slot == Slot::Left && isEmiruRinako(imageId))
        u += hOffsetEmiruRinako;
    if (imageId == 2521) {
        v += vOffset2521;
        if (slot == Slot::Right)
            u += hOffset2521;
    } else if (imageId == 2541) {
        v += vOffset2541;
        if (slot == Slot::Right)
            u += hOffset2541;
    }

    float y = H / 2 - h / 2 - actorTopMargin - v;
    if (y - h / 2 > -H / 2)
        y = h / 2 - H / 2;
    if (y + h / 2 > H / 2)
        y = H / 2 - h / 2;

    float x = 0;
    switch (slot) {
    case Slot::Left: x = u + W * actorLeftHorizontalPos - W / 2; break;
    case Slot::Right: x = u + W * actorRightHorizontalPos - W / 2; break;
    case Slot::Center: x = W * actorCentralHorizontalPos - W / 2; break;
    }
    if (slot != Slot::Center) {
        engine::Camera* camera = engine::Camera::main();
        float aspect = camera ? camera->aspect() : 0;
        if (aspect >= 1.0f && aspect < 1.5f)
            x += slot == Slot::Left ? -0.5f : 0.5f;
    }
    slotObject->transform().setPosition({x, y, 0});

    float ratio = h != 0 ? w / h : 0;
    switch (slot) {
    case Slot::Left:
        actorLeftWidth = w, actorLeftHeight = h, actorLeftRatio = ratio, actorLeftOffsetH = readU, actorLeftOffsetV = readV;
        break;
    case Slot::Right:
        actorRightWidth = w, actorRightHeight = h, actorRightRatio = ratio, actorRightOffsetH = readU,
        actorRightOffsetV = readV;
        break;
    case Slot::Center:
        actorCenterWidth = w, actorCenterHeight = h, actorCenterRatio = ratio, actorCenterOffsetV = readV;
        break;
    }
}

} // namespace novel
