#pragma once
// SDL_mixer, from the media plug-in (platform/media_plugin.h), opened when the sound
// output is first opened instead of when the program starts: with the decoders it
// brings it is dozens of libraries, bound at load time, that a run without sound
// (headless, the tools) never uses.
//
// Call mixerLoaded() before opening the output, then the functions through mixer():
// mixer().Mix_PlayChannel(...). Main thread only.
#include <SDL_mixer.h>

namespace engine {

// Every SDL_mixer function the engine calls.
// clang-format off: one function a line, which the formatter would pack.
#define NOVEL_MIXER_FUNCTIONS(X)                                                                                       \
    X(Mix_OpenAudio)                                                                                                   \
    X(Mix_CloseAudio)                                                                                                  \
    X(Mix_QuerySpec)                                                                                                   \
    X(Mix_AllocateChannels)                                                                                            \
    X(Mix_HaltChannel)                                                                                                 \
    X(Mix_Volume)                                                                                                      \
    X(Mix_PlayChannel)                                                                                                 \
    X(Mix_Playing)                                                                                                     \
    X(Mix_QuickLoad_RAW)                                                                                               \
    X(Mix_FreeChunk)                                                                                                   \
    X(Mix_GetChunk)                                                                                                    \
    X(Mix_ExpireChannel)                                                                                               \
    X(Mix_RegisterEffect)
// clang-format on
struct MixerApi {
#define NOVEL_MIXER_POINTER(name) decltype(&::name) name = nullptr;
    NOVEL_MIXER_FUNCTIONS(NOVEL_MIXER_POINTER)
#undef NOVEL_MIXER_POINTER
};

// Loads the library on first call; false and the reason in `why` when it or a
// function is missing.
bool mixerLoaded(const char** why = nullptr);
// The functions; only after mixerLoaded() returned true.
const MixerApi& mixer();

} // namespace engine
