// The two end screens: artwork covering the view, a caption, a full-screen tap area.
// The play screen itself is built in game_play_scene.cpp.
#include "play/play_scenes.h"

#include "engine/assets/picture_resource.h"
#include "engine/core/engine.h"
#include "engine/core/scene_registry.h"
#include "engine/render/camera.h"
#include "engine/render/picture.h"
#include "engine/render/text_layout.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "kit/tall_layout.h"
#include "kit/ui_builder.h"
#include "play/end_screen_controller.h"
#include "play/play_settings.h"

#include <string>

namespace novel {

namespace {

void buildEndScreen(engine::Engine& e, const char* artwork, const char* caption)
{
    engine::Object& cameraObject = e.createObject("Main Camera");
    cameraObject.setTag("MainCamera");
    cameraObject.addComponent<engine::Camera>().orthographicSize = play::kOrthographicSize;

    engine::Object& controllerObject = e.createObject("EndScreenController");
    auto& controller = controllerObject.addComponent<EndScreenController>();

    engine::Object& canvas = e.createObject("Canvas");
    // Upright, the canvas is 1080 across, so the caption keeps the size it has on a wide view.
    canvas.addComponent<engine::Canvas>().tallReferenceResolution = {1080, 1920};
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<TallLayout>();

    engine::Image& tapArea = ui::cover(canvas, "OnSrceenTap", engine::Color::rgb(20, 22, 36));
    tapArea.object().addComponent<engine::Button>().addListener([&controller] { controller.OnSrceenTap(); });
    if (auto picture = engine::loadPictureResource(artwork); picture && picture->height() > 0) {
        // As high as the view and as wide as its aspect asks: a narrower view crops the sides.
        const float aspect = float(picture->width()) / float(picture->height());
        engine::Image& art =
            ui::box(canvas, "Artwork", {0.5f, 0.5f}, {0, 0}, {1080 * aspect, 1080}, engine::Color::white());
        // Upright, the artwork's words must stay in view: it is at most a quarter wider
        // than the view, which still shows the middle three quarters where they lie.
        placeTall(art.object(), {0.5f, 0.5f}, {0, 0}, {1350, 1350 / aspect});
        art.raycastTarget = false;
        art.setPicture(picture);
    }

    engine::Image& band = ui::box(canvas, "CaptionBand", {0.5f, 1}, {0, -70}, {1100, 110}, play::look::panel);
    band.raycastTarget = false;
    auto& text = ui::label(band.object(), "Caption", caption, {0.5f, 0.5f}, {0, 0}, {1060, 100},
                           play::look::titleFontSize, engine::TextAlign::Center, play::look::text);
    // Upright, the band is narrower and as high as its caption's lines.
    const float tallHeight = engine::TextMeasure::preferredHeight(caption, play::look::titleFontSize, 960);
    placeTall(band.object(), {0.5f, 1}, {0, -120}, {1000, tallHeight + 40});
    placeTall(text.object(), {0.5f, 0.5f}, {0, 0}, {960, tallHeight + 10});
}

} // namespace

void buildEndingScene(engine::Engine& engine) { buildEndScreen(engine, "Art/ending", "Tap to continue"); }

void buildComingSoonScene(engine::Engine& engine)
{
    buildEndScreen(engine, "Art/coming_soon", "This chapter is coming soon. Tap to continue");
}

void registerPlayScenes(engine::SceneRegistry& registry)
{
    registry.add("Game_Play", buildGamePlayScene);
    registry.add("Game_Play_Ending", buildEndingScene);
    registry.add("Game_Play_ComingSoon", buildComingSoonScene);
}

} // namespace novel
