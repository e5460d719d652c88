/*
 * Opens and closes the one sound output of the process and hands out mixer channel numbers. All
 * calls share a single DeviceState. Reservations are kept apart from the device: they can be made
 * while it is closed, survive a close, and are matched by real mixer channels at the next open().
 */
#include "engine/audio/audio_device.h"

#include "engine/audio/audio_channel.h"
#include "engine/audio/audio_decoding.h"
#include "engine/core/debug_log.h"

#include "engine/audio/mixer_library.h"
#include "engine/platform/window_library.h"
#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

namespace engine {

namespace {

struct DeviceState {
    bool open = false;
    // Raised by each open and each close: 1 after the first open, 2 after its close.
    int generation = 0;
    AudioFormat format;
    std::vector<bool> channelsInUse;
};

DeviceState& state()
{
    static DeviceState value;
    return value;
}

// Never below 16; with 20 slots reserved it gives 20.
int channelCount() { return std::max<int>(16, int(state().channelsInUse.size())); }

} // namespace

bool AudioDevice::open()
{
    auto& s = state();
    if (s.open)
        return true;
    const char* why = nullptr;
    if (!mixerLoaded(&why)) {
        DebugLog::log(std::string("Audio output not available: ") + why);
        return false;
    }
    if (sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        DebugLog::log(std::string("Audio output not available: ") + sdl().SDL_GetError());
        return false;
    }
    if (mixer().Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        DebugLog::log(std::string("Audio output not available: ") + sdl().SDL_GetError());
        // Each failure undoes the steps before it, so a later open() starts from nothing.
        sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int rate = 0, channels = 0;
    Uint16 sampleFormat = 0;
    // The device may differ from what was requested, so the real rate and channel count are stored
    // for decoding.
    mixer().Mix_QuerySpec(&rate, &sampleFormat, &channels);
    if (sampleFormat != AUDIO_S16SYS) {
        // Decoded clips are 16-bit; an output that wants another format is not used.
        DebugLog::log("Audio output not available: it does not take 16-bit samples");
        mixer().Mix_CloseAudio();
        sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    s.format = {rate, channels};
    mixer().Mix_AllocateChannels(channelCount());
    s.open = true;
    ++s.generation;
    // Comes last, when the format, channels, open flag and generation are already in place.
    AudioChannel::startAllOutput();
    return true;
}

void AudioDevice::close()
{
    auto& s = state();
    if (!s.open)
        return;
    mixer().Mix_HaltChannel(-1);
    mixer().Mix_CloseAudio();
    sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.open = false;
    ++s.generation;
}

bool AudioDevice::isOpen() { return state().open; }
int AudioDevice::generation() { return state().generation; }
const AudioFormat& AudioDevice::format() { return state().format; }

// Gives the lowest free number, or adds a slot at the end.
int AudioDevice::reserveChannel()
{
    auto& used = state().channelsInUse;
    auto free = std::find(used.begin(), used.end(), false);
    int channel = int(free - used.begin());
    if (free == used.end())
        used.push_back(true);
    else
        *free = true;
    // An argument of -1 only asks for the current count. With 16 allocated, the seventeenth player
    // gets number 16, so the mixer grows to 17.
    if (state().open && channel >= mixer().Mix_AllocateChannels(-1))
        mixer().Mix_AllocateChannels(channelCount());
    return channel;
}

void AudioDevice::releaseChannel(int channel)
{
    auto& used = state().channelsInUse;
    if (channel < 0 || channel >= int(used.size()))
        return;
    // Halted before the slot is freed, so the next owner does not inherit a playing sound.
    if (state().open)
        mixer().Mix_HaltChannel(channel);
    used[std::size_t(channel)] = false;
}

} // namespace engine
