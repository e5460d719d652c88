/*
 * Creates two engine objects, gives each its tag and attaches its components in a fixed order.
 */
#include "app/persistent_objects.h"

#include "app/game_controller.h"
#include "core/persistent_objects.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "online/vellix_json_helper.h"
#include "online/vellix_l_authenticate.h"
#include "online/vellix_l_save_state.h"
#include "play/music_controller.h"

namespace novel {

// Call this once for an engine: it does not look for existing objects, so a second call would make
// a second pair.
void makePersistentObjects(engine::Engine& engine)
{
    // The controller's own steps look up the account components, so they come first.
    engine::Object& controller = engine.createObject("GameController");
    controller.setTag(std::string(kGameControllerTag));
    controller.addComponent<Vellix_L_Authenticate>();
    controller.addComponent<Vellix_L_SaveState>();
    controller.addComponent<Vellix_JsonHelper>();
    controller.addComponent<GameController>();

    engine::Object& music = engine.createObject("MusicController");
    music.setTag(std::string(kMusicControllerTag));
    // The audio source goes on first, so it is already there when the music controller is added.
    music.addComponent<engine::AudioSource>();
    music.addComponent<MusicController>();
}

} // namespace novel
