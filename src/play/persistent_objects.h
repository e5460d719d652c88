#pragma once
// The two objects every scene holds so that any scene can be started on its own: the
// game controller's object (with the account and cloud-save components) and the music
// object. Later copies remove themselves, so only the first of each lives on.
namespace engine {
class Engine;
class SceneRegistry;
}

namespace novel {

// Every scene builder calls this first.
void addPersistentObjects(engine::Engine& engine);

// "Game_Play", "Game_Play_Ending" and "Game_Play_ComingSoon".
void registerPlayScenes(engine::SceneRegistry& registry);

} // namespace novel
