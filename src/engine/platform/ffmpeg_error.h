#pragma once
// The words FFmpeg has for one of its error codes, for log lines and error values.
// Only after ffmpegLoaded() returned true.
#include "engine/platform/ffmpeg_library.h"

#include <string>

namespace engine {

inline std::string ffmpegErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ffmpeg().av_strerror(code, text, sizeof text);
    return text;
}

} // namespace engine
