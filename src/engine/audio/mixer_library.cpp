/*
 * Loads SDL_mixer once, on the first question about it, and keeps the outcome, good or bad, for
 * the rest of the run. The names to look up and the pointers to fill come from the same macro
 * list, so the two cannot drift apart.
 */
#include "engine/audio/mixer_library.h"

#include "engine/core/check.h"
#include "engine/platform/lazy_library.h"

#include <string>

namespace engine {

namespace {

#define NOVEL_SONAME(major) "libSDL2_mixer-2.0.so." #major
// The extra step lets a macro given as `major` expand before # turns it into text.
#define NOVEL_SONAME_OF(major) NOVEL_SONAME(major)
constexpr const char* kFunctions[] = {NOVEL_MIXER_FUNCTIONS(NOVEL_LAZY_NAME)};

struct Loaded {
    bool ok = false;
    std::string why;
    MixerApi api;
};

Loaded load()
{
    // It shares the window library the program has loaded, or loads it.
    static LazyLibrary library({NOVEL_SONAME_OF(0)}, kFunctions);
    Loaded out;
    out.ok = library.load();
    out.why = library.error();
    if (out.ok) {
        MixerApi& api = out.api;
        NOVEL_MIXER_FUNCTIONS(NOVEL_LAZY_BIND)
    }
    return out;
}

const Loaded& loaded()
{
    static const Loaded instance = load();
    return instance;
}

} // namespace

bool mixerLoaded(const char** why)
{
    // Points into the static result, so the text stays valid after the call.
    if (why)
        *why = loaded().why.c_str();
    return loaded().ok;
}

const MixerApi& mixer()
{
    NOVEL_CHECK(loaded().ok, "mixer(): ask mixerLoaded() first and play nothing when it says no");
    return loaded().api;
}

} // namespace engine
