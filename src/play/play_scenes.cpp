#include "play/play_scenes.h"

#include "engine/core/engine.h"
#include "play/persistent_objects.h"

namespace novel {

void buildGamePlayScene(engine::Engine& engine)
{
    addPersistentObjects(engine);
}

void buildEndingScene(engine::Engine& engine)
{
    addPersistentObjects(engine);
}

void buildComingSoonScene(engine::Engine& engine)
{
    addPersistentObjects(engine);
}

} // namespace novel
