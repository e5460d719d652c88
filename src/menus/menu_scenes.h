#pragma once
// Every menu screen, in scene-list order: the splash first, the intro movie second and
// the main menu third (the intro movie goes on to position 2).
namespace engine {
class SceneRegistry;
}

namespace novel {

void registerMenuScenes(engine::SceneRegistry& registry);

} // namespace novel
