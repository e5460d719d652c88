// The browser build links SDL_mixer into the program: its functions are there from the
// start, bound to the same table the desktop fills when it loads the library.
#include "engine/audio/mixer_library.h"

namespace engine {

bool mixerLoaded(const char** why)
{
    if (why)
        *why = "";
    return true;
}

const MixerApi& mixer()
{
    static const MixerApi api = [] {
        MixerApi bound;
#define NOVEL_MIXER_BIND(name) bound.name = &::name;
        NOVEL_MIXER_FUNCTIONS(NOVEL_MIXER_BIND)
#undef NOVEL_MIXER_BIND
        return bound;
    }();
    return api;
}

} // namespace engine
