/*
 * Looks the music object up by tag on each call; without that object the result is null.
 */
#include "core/persistent_objects.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

namespace novel {

engine::AudioSource* findMusicPlayer(engine::Engine& engine)
{
    engine::Object* object = engine.findWithTag(kMusicControllerTag);
    return object ? object->getComponent<engine::AudioSource>() : nullptr;
}

} // namespace novel
