/*
 * Finds the story services through the game controller's tag, giving null when no object in the
 * engine carries it.
 */
#include "core/story_services.h"

#include "core/persistent_objects.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"

namespace novel {

StoryServices* StoryServices::find(engine::Engine& engine)
{
    engine::Object* object = engine.findWithTag(kGameControllerTag);
    return object ? object->getComponent<StoryServices>() : nullptr;
}

} // namespace novel
