/*
 * Guards access to FFmpeg's function table: ffmpegLoaded() tries the media plug-in once and
 * remembers the answer, and ffmpeg() returns the table, checking that the plug-in is there.
 */
#include "engine/platform/ffmpeg_library.h"

#include "engine/core/check.h"
#include "engine/core/debug_log.h"
#include "engine/platform/media_plugin.h"

namespace engine {

bool ffmpegLoaded()
{
    // The static initialiser runs once, so a failure is logged a single time.
    static const bool loaded = [] {
        const std::string* error = nullptr;
        if (mediaPlugin(&error))
            return true;
        DebugLog::log("FFmpeg could not be loaded, movies and sounds stay silent: " + *error);
        return false;
    }();
    return loaded;
}

const FfmpegApi& ffmpeg()
{
    NOVEL_CHECK(mediaPlugin(), "ffmpeg(): ask ffmpegLoaded() first and decode nothing when it says no");
    return *mediaPlugin()->ffmpeg;
}

} // namespace engine
