#include "app/scene_list.h"

#include "app/engine_test_scene.h"
#include "app/game_host.h"
#include "play/persistent_objects.h"

namespace novel {

void registerGameScenes(engine::SceneRegistry& registry)
{
    // Scene-list order matters: position 0 is the first scene a player sees.
    registerEngineTestScene(registry);
    registerPlayScenes(registry);
}

void configurePlatform(const HostOptions& options)
{
    (void)options;
}

} // namespace novel
