#include "engine/audio/audio_clip.h"

#include "engine/assets/resources.h"
#include "engine/audio/audio_decoding.h"
#include "engine/audio/audio_device.h"
#include "engine/core/debug_log.h"

#include "engine/audio/mixer_library.h"

#include <map>

namespace engine {

std::shared_ptr<AudioClip> AudioClip::load(std::string_view resourcePath)
{
    // Clips stay shared while some player holds them; a clip nobody holds is read again.
    static std::map<std::string, std::weak_ptr<AudioClip>, std::less<>> loaded;
    std::string key = Resources::resourcesFolder().string() + '\n' + std::string(resourcePath);
    if (auto found = loaded.find(key); found != loaded.end())
        if (auto clip = found->second.lock())
            return clip;

    auto file = Resources::loadBytes(resourcePath, {".ogg", ".wav"});
    if (!file) {
        DebugLog::log("Audio clip not found: " + std::string(resourcePath));
        return nullptr;
    }
    auto decoded = decodeAudio(file->bytes, nullptr);
    if (!decoded) {
        DebugLog::log("Audio clip could not be decoded: " + file->name + " (" + decoded.error() + ")");
        return nullptr;
    }
    std::string_view name = resourcePath.substr(resourcePath.find_last_of('/') + 1);
    auto clip = std::make_shared<AudioClip>(std::string(name), std::move(file->bytes), decoded->seconds);
    loaded[key] = clip;
    return clip;
}

AudioClip::AudioClip(std::string name, std::vector<std::byte> encoded, double seconds)
    : m_name(std::move(name)), m_encoded(std::move(encoded)), m_seconds(seconds)
{
}

AudioClip::~AudioClip() { releaseChunk(); }

void AudioClip::releaseChunk()
{
    if (!m_chunk)
        return;
    if (m_generation == AudioDevice::generation()) {
        // A channel still playing this sound would read freed samples.
        for (int channel = 0, count = mixer().Mix_AllocateChannels(-1); channel < count; ++channel)
            if (mixer().Mix_GetChunk(channel) == m_chunk)
                mixer().Mix_HaltChannel(channel);
    }
    mixer().Mix_FreeChunk(m_chunk);
    m_chunk = nullptr;
    m_samples.clear();
    m_samples.shrink_to_fit();
}

Mix_Chunk* AudioClip::chunk()
{
    if (!AudioDevice::isOpen())
        return nullptr;
    if (m_generation == AudioDevice::generation())
        return m_chunk;
    releaseChunk();
    m_generation = AudioDevice::generation();
    auto decoded = decodeAudio(m_encoded, &AudioDevice::format());
    if (!decoded || decoded->samples.empty()) {
        DebugLog::log("Audio clip could not be decoded: " + m_name);
        return nullptr;
    }
    m_samples = std::move(decoded->samples);
    m_chunk = mixer().Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(m_samples.data()),
                                        Uint32(m_samples.size() * sizeof(std::int16_t)));
    return m_chunk;
}

} // namespace engine
