#pragma once
// What the media plug-in's factory function (`novel_media_plugin`) hands back: the sound
// mixer (audio/mixer_library.h) and FFmpeg (ffmpeg_library.h), opened together the first
// time a sound or a movie is decoded or the sound output opens.
#include <string>

namespace engine {

struct MixerApi;
struct FfmpegApi;

struct MediaPlugin {
    const MixerApi* mixer;
    const FfmpegApi* ffmpeg;
};

// The plug-in, opened on the first call; null when it or a library it needs is missing,
// with `error` (when given) saying which.
const MediaPlugin* mediaPlugin(const std::string** error = nullptr);

} // namespace engine
