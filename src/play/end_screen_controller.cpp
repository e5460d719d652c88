/*
 * Loops the menu track on the shared music player, then polls the input each frame until the
 * player leaves for the stored scene. A missing music player only means silence; leaving still
 * works.
 */
#include "play/end_screen_controller.h"

#include "core/persistent_objects.h"
#include "core/story_services.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "play/music_controller.h"
#include "state/pref_access.h"

namespace novel {

void EndScreenController::start()
{
    // The services are looked up only together with their object: whoever sets
    // gameControllerObject beforehand must set gameController too, or no clip is found.
    if (!gameControllerObject) {
        gameControllerObject = engine().findWithTag(kGameControllerTag);
        if (gameControllerObject)
            gameController = gameControllerObject->getComponent<StoryServices>();
    }
    if (!musicControllerObject)
        musicControllerObject = engine().findWithTag(MusicController::kTag);
    musicPlayer = musicControllerObject ? musicControllerObject->getComponent<engine::AudioSource>() : nullptr;
    musicClip = gameController ? gameController->getAudioClip("gui") : nullptr;
    if (musicPlayer) {
        musicPlayer->setClip(musicClip);
        musicPlayer->setLoop(true);
        // The player may still hold the volume a play-screen fade left it at.
        musicPlayer->setVolume(pref::getOr<PrefKey::VolumeLevel>(0.5f));
        musicPlayer->play();
    }
}

void EndScreenController::update()
{
    // Escape and Space count while held, so a key still down from the previous screen leaves at
    // once; the pad needs a new press.
    const engine::Input& input = engine().input();
    // A pad's A or B leaves as Space and Escape do.
    if (input.getKey(engine::Key::Escape) || input.getKey(engine::Key::Space) || input.getKeyDown(engine::Key::PadA) ||
        input.getKeyDown(engine::Key::PadB))
        OnSrceenTap();
}

void EndScreenController::OnSrceenTap()
{
    std::string target = pref::getOr<PrefKey::End_Game_Redirect>("Main_Menu");
    // endGame stores an empty name for a chapter without a return scene.
    if (target.empty())
        target = "Main_Menu";
    engine().loadScene(target);
}

} // namespace novel
