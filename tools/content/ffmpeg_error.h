// Turns an FFmpeg status into an exception that names what failed and on which file.
#pragma once

#include <stdexcept>
#include <string>

extern "C" {
#include <libavutil/error.h>
}

namespace novel::content {

inline void checkAv(int status, const std::string& what)
{
    if (status >= 0)
        return;
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(status, text, sizeof text);
    throw std::runtime_error(what + ": " + text);
}

} // namespace novel::content
