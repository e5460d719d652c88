#pragma once
// Builders of the play screen and of the two screens that close a stretch of play.
namespace engine {
class Engine;
}

namespace novel {

void buildGamePlayScene(engine::Engine& engine);
void buildEndingScene(engine::Engine& engine);
void buildComingSoonScene(engine::Engine& engine);

} // namespace novel
