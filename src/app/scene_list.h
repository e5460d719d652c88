#pragma once
// Every scene of the game in scene-list order, and the platform settings a boot applies.
#include "engine/core/scene_registry.h"

namespace novel {

struct HostOptions;

void registerGameScenes(engine::SceneRegistry& registry);
void configurePlatform(const HostOptions& options);

} // namespace novel
