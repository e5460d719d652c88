// PlayStage: the background fitted to cover the view, and the three portrait slots
// (PortraitSlot) shown, swapped, scaled and placed by the stage arithmetic.
#include "play/play_stage.h"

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

void PlayStage::setBackground()
{
    // No background (id 0) keeps the picture on screen; a negative id names a picture
    // like any other (the secret ending's Sprite-1).
    if (m_play.previousBackgroundId == m_play.CurrentScene->backgroundImageID ||
        m_play.CurrentScene->backgroundImageID == 0)
        return;
    int id = m_play.CurrentScene->backgroundImageID;
    if (m_play.background)
        m_play.background->setPicture(
            m_play.gameController ? m_play.gameController->getBackgroundSprite(std::to_string(id)) : nullptr);
    m_play.previousBackgroundId = id;
    if (m_play.backgroundTransform)
        m_play.backgroundTransform->setLocalScale({1, 1, 1});
    resizeBackground();
}

void PlayStage::resizeBackground()
{
    if (!m_play.background || !m_play.backgroundTransform)
        return;
    const auto& picture = m_play.background->picture();
    // A missing picture has nothing to fit.
    if (!picture || m_play.last_sprite_resized == picture->name())
        return;
    engine::Bounds bounds = m_play.background->bounds();
    float w = bounds.size.x, h = bounds.size.y;
    if (w <= 0 || h <= 0)
        return;
    float s = coverScale(m_play.worldWidth, m_play.worldHeight, w, h);
    // The bounds were measured at the present scale; the fit is for scale 1.
    engine::Vec3 present = m_play.backgroundTransform->localScale();
    if (present.x > 0)
        s *= present.x;
    m_play.backgroundTransform->setLocalScale({s, s, s});
    m_play.last_sprite_resized = "Sprite" + std::to_string(m_play.CurrentScene->backgroundImageID);
    engine::DebugLog::logParts("Resized: ", m_play.last_sprite_resized);
}

void PlayStage::setActors()
{
    setActor(m_play.actorCenter);
    setActor(m_play.actorRight);
    setActor(m_play.actorLeft);
}

void PlayStage::showActorPicture(PortraitSlot& slot, int imageId)
{
    if (slot.previousId == imageId)
        return;
    slot.previousId = imageId;
    if (!slot.object)
        return;
    if (imageId == 0) {
        slot.object->setActive(false);
        return;
    }
    slot.object->setActive(true);
    if (auto* renderer = slot.object->getComponent<engine::SpriteRenderer>())
        renderer->setPicture(m_play.gameController ? m_play.gameController->getActorSprite(std::to_string(imageId))
                                                   : nullptr);
}

void PlayStage::setActor(PortraitSlot& slot)
{
    SlotScene wanted = slotScene(*m_play.CurrentScene, slot.kind);
    showActorPicture(slot, wanted.imageId);
    if (wanted.imageId <= 0)
        return; // an empty place keeps its last scale and position
    if (slot.object) {
        slot.scale = wanted.scale;
        float s = wanted.scale * m_play.actorScaleModifier;
        slot.object->transform().setLocalScale({s, s, 1});
    }
    placeActor(slot, wanted);
}

void PlayStage::placeActor(PortraitSlot& slot, const SlotScene& wanted)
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
    in.viewWidth = m_play.worldWidth;
    in.viewHeight = m_play.worldHeight;
    in.aspect = camera ? camera->aspect() : 0;
    PortraitTuning t;
    t.topMargin = m_play.actorTopMargin;
    t.verticalOffsetModifier = m_play.actorVerticalOffsetModifier;
    t.horizontalOffsetModifier = m_play.actorHorizontalOffsetModifier;
    t.leftPos = m_play.actorLeft.horizontalPos;
    t.rightPos = m_play.actorRight.horizontalPos;
    t.centerPos = m_play.actorCenter.horizontalPos;
    t.vOffset2521 = m_play.vOffset2521;
    t.hOffset2521 = m_play.hOffset2521;
    t.vOffset2541 = m_play.vOffset2541;
    t.hOffset2541 = m_play.hOffset2541;
    t.hOffsetEmiruRinako = m_play.hOffsetEmiruRinako;
    engine::Vec2 at = portraitPosition(in, t);
    slot.object->transform().setPosition({at.x, at.y, 0});

    slot.width = in.width;
    slot.height = in.height;
    slot.ratio = in.height != 0 ? in.width / in.height : 0;
    slot.offsetH = in.horizontalOffset;
    slot.offsetV = in.verticalOffset;
}

} // namespace novel
