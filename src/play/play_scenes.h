#pragma once
// Builders of the play screen and of the two screens that close a stretch of play.
namespace engine {
class Engine;
class SceneRegistry;
} // namespace engine

namespace novel {

void buildGamePlayScene(engine::Engine& engine);
void buildEndingScene(engine::Engine& engine);
void buildComingSoonScene(engine::Engine& engine);

// "Game_Play", "Game_Play_Ending" and "Game_Play_ComingSoon".
void registerPlayScenes(engine::SceneRegistry& registry);

} // namespace novel
