/*
 * Both functions go through mediaPlugin(): one turns its result into a yes or no with the reason,
 * the other into the plug-in's table of SDL_mixer functions.
 */
#include "engine/audio/mixer_library.h"

#include "engine/core/check.h"
#include "engine/platform/media_plugin.h"

namespace engine {

bool mixerLoaded(const char** why)
{
    const std::string* error = nullptr;
    const MediaPlugin* plugin = mediaPlugin(&error);
    if (why)
        *why = error->c_str();
    return plugin != nullptr;
}

const MixerApi& mixer()
{
    NOVEL_CHECK(mediaPlugin(), "mixer(): ask mixerLoaded() first and play nothing when it says no");
    return *mediaPlugin()->mixer;
}

} // namespace engine
