/*
 * Builds the controller object and the music object, tagging each before its components are added,
 * and ties the play scenes' names to their builders.
 */
#include "play/persistent_objects.h"

#include "online/vellix_json_helper.h"

#include "core/game_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "online/vellix_l_authenticate.h"
#include "online/vellix_l_save_state.h"
#include "play/music_controller.h"
#include "play/play_scenes.h"

namespace novel {

void addPersistentObjects(engine::Engine& engine)
{
    // The controller's own steps look up the account components, so they come first.
    engine::Object& controller = engine.createObject("GameController");
    controller.setTag(std::string(GameController::kTag));
    controller.addComponent<Vellix_L_Authenticate>();
    controller.addComponent<Vellix_L_SaveState>();
    controller.addComponent<Vellix_JsonHelper>();
    controller.addComponent<GameController>();

    // A repeated call creates another music object, which MusicController::awake destroys while an
    // earlier instance is alive.
    engine::Object& music = engine.createObject("MusicController");
    music.setTag(std::string(MusicController::kTag));
    music.addComponent<engine::AudioSource>();
    music.addComponent<MusicController>();
}

} // namespace novel

namespace novel {

void registerPlayScenes(engine::SceneRegistry& registry)
{
    // Scenes are loaded by these exact names, as GameStateTriggers does for the two end screens,
    // so a rename must be made at the callers too.
    registry.add("Game_Play", buildGamePlayScene);
    registry.add("Game_Play_Ending", buildEndingScene);
    registry.add("Game_Play_ComingSoon", buildComingSoonScene);
}

} // namespace novel
