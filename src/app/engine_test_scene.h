#pragma once
// A small scene that shows the engine at work: a picture, text, a button and a slider.
#include "engine/core/scene_registry.h"

namespace novel {

void registerEngineTestScene(engine::SceneRegistry& registry);

} // namespace novel
