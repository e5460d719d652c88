#include "engine/audio/mixer_library.h"

#include "engine/core/check.h"

#include <dlfcn.h>
#include <string>

namespace engine {

namespace {

#define NOVEL_SONAME(major) "libSDL2_mixer-2.0.so." #major
#define NOVEL_SONAME_OF(major) NOVEL_SONAME(major)
constexpr const char* kLibrary = NOVEL_SONAME_OF(0);

struct Loaded {
    bool ok = false;
    std::string why;
    MixerApi api;
};

Loaded load()
{
    Loaded out;
    // Kept for the life of the process; it shares the SDL the program already has.
    void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        out.why = why ? why : kLibrary;
        return out;
    }
    std::string missing;
#define NOVEL_MIXER_RESOLVE(name)                                                                                      \
    out.api.name = reinterpret_cast<decltype(out.api.name)>(dlsym(handle, #name));                                     \
    if (!out.api.name)                                                                                                 \
        missing += missing.empty() ? #name : ", " #name;
    NOVEL_MIXER_FUNCTIONS(NOVEL_MIXER_RESOLVE)
#undef NOVEL_MIXER_RESOLVE
    if (!missing.empty()) {
        out.why = std::string(kLibrary) + " has no " + missing;
        return out;
    }
    out.ok = true;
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
