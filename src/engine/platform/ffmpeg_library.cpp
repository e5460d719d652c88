#include "engine/platform/ffmpeg_library.h"

#include "engine/core/check.h"
#include "engine/core/debug_log.h"

#include <dlfcn.h>
#include <string>

namespace engine {

namespace {

// The sonames of the versions the engine was built against.
#define NOVEL_SONAME(library, major) "lib" library ".so." #major
#define NOVEL_SONAME_OF(library, major) NOVEL_SONAME(library, major)
constexpr const char* kLibraries[] = {
    NOVEL_SONAME_OF("avutil", LIBAVUTIL_VERSION_MAJOR),     NOVEL_SONAME_OF("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
    NOVEL_SONAME_OF("swscale", LIBSWSCALE_VERSION_MAJOR),   NOVEL_SONAME_OF("avcodec", LIBAVCODEC_VERSION_MAJOR),
    NOVEL_SONAME_OF("avformat", LIBAVFORMAT_VERSION_MAJOR),
};

struct Loaded {
    bool ok = false;
    FfmpegApi api;
};

Loaded load()
{
    Loaded out;
    void* handles[std::size(kLibraries)] = {};
    for (std::size_t i = 0; i < std::size(kLibraries); ++i) {
        // Kept for the life of the process; local, so its names stay out of everyone's way.
        handles[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            const char* why = dlerror();
            DebugLog::log(std::string("FFmpeg could not be loaded, movies and sounds stay silent: ") +
                          (why ? why : kLibraries[i]));
            return out;
        }
    }
    std::string missing;
    auto find = [&](const char* name) -> void* {
        for (void* handle : handles)
            if (void* symbol = dlsym(handle, name))
                return symbol;
        missing += missing.empty() ? name : std::string(", ") + name;
        return nullptr;
    };
#define NOVEL_FFMPEG_RESOLVE(name) out.api.name = reinterpret_cast<decltype(out.api.name)>(find(#name));
    NOVEL_FFMPEG_FUNCTIONS(NOVEL_FFMPEG_RESOLVE)
#undef NOVEL_FFMPEG_RESOLVE
    if (!missing.empty()) {
        DebugLog::log("FFmpeg could not be loaded, movies and sounds stay silent: no " + missing);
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

bool ffmpegLoaded() { return loaded().ok; }

const FfmpegApi& ffmpeg()
{
    NOVEL_CHECK(loaded().ok, "ffmpeg(): ask ffmpegLoaded() first and decode nothing when it says no");
    return loaded().api;
}

} // namespace engine
