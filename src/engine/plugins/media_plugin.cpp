// The media plug-in: the sound mixer and FFmpeg linked as usual, so that the linker checks
// every function the engine calls and the package's dependencies name them with their
// versions. The engine opens it the first time it decodes a sound or a movie.
#include "engine/platform/media_plugin.h"
#include "engine/audio/mixer_library.h"
#include "engine/platform/ffmpeg_library.h"

namespace {

#define NOVEL_PLUGIN_BIND(name) api.name = &::name;

const engine::MixerApi kMixer = [] {
    engine::MixerApi api;
    NOVEL_MIXER_FUNCTIONS(NOVEL_PLUGIN_BIND)
    return api;
}();

const engine::FfmpegApi kFfmpeg = [] {
    engine::FfmpegApi api;
    NOVEL_FFMPEG_FUNCTIONS(NOVEL_PLUGIN_BIND)
    return api;
}();

const engine::MediaPlugin kPlugin {&kMixer, &kFfmpeg};

} // namespace

extern "C" __attribute__((visibility("default"))) const void* novel_media_plugin() { return &kPlugin; }
