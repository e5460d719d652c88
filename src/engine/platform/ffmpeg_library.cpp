/*
 * Opens the FFmpeg libraries together and fills one table of function pointers, which ffmpeg()
 * hands out for the rest of the run. Both public functions go through loaded(), whose first call
 * does the work and whose answer, good or bad, is kept, so a failed load is logged once and not
 * tried again.
 */
#include "engine/platform/ffmpeg_library.h"

#include "engine/core/check.h"
#include "engine/core/debug_log.h"
#include "engine/platform/lazy_library.h"

namespace engine {

namespace {

// The sonames of the versions the engine was built against, each after those it needs.
#define NOVEL_SONAME(library, major) "lib" library ".so." #major
// The extra step lets LIBAVUTIL_VERSION_MAJOR expand to its number before # turns it into text;
// used directly, NOVEL_SONAME would yield "libavutil.so.LIBAVUTIL_VERSION_MAJOR".
#define NOVEL_SONAME_OF(library, major) NOVEL_SONAME(library, major)
constexpr const char* kFunctions[] = {NOVEL_FFMPEG_FUNCTIONS(NOVEL_LAZY_NAME)};

struct Loaded {
    bool ok = false;
    FfmpegApi api;
};

Loaded load()
{
    static LazyLibrary library(
        {NOVEL_SONAME_OF("avutil", LIBAVUTIL_VERSION_MAJOR), NOVEL_SONAME_OF("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
         NOVEL_SONAME_OF("swscale", LIBSWSCALE_VERSION_MAJOR), NOVEL_SONAME_OF("avcodec", LIBAVCODEC_VERSION_MAJOR),
         NOVEL_SONAME_OF("avformat", LIBAVFORMAT_VERSION_MAJOR)},
        kFunctions);
    Loaded out;
    out.ok = library.load();
    if (!out.ok) {
        DebugLog::log("FFmpeg could not be loaded, movies and sounds stay silent: " + library.error());
        return out;
    }
    // The binding macro writes the names api and library literally, so both locals must keep them.
    FfmpegApi& api = out.api;
    NOVEL_FFMPEG_FUNCTIONS(NOVEL_LAZY_BIND)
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
