#pragma once
// A sound loaded from the resource folder ("AudioClips/AudioClip12" is
// Resources/AudioClips/AudioClip12.ogg). Decoded for the output when one is open;
// without one only its length is known, which is all the game-time bookkeeping needs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct Mix_Chunk;

namespace engine {

class AudioClip {
public:
    // The clip at a resource path, shared while anything holds it; null and one log line
    // naming the file when it is missing or is not a whole sound file.
    static std::shared_ptr<AudioClip> load(std::string_view resourcePath);

    AudioClip(std::string name, std::vector<std::byte> encoded, double seconds);
    // A clip over encoded bytes that others may hold too (they are never changed).
    AudioClip(std::string name, std::shared_ptr<const std::vector<std::byte>> encoded, double seconds);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The last part of the resource path ("AudioClip12").
    const std::string& name() const { return m_name; }
    float lengthSeconds() const { return float(m_seconds); }

    // Clips longer than this (music) are decoded as they play (audio_decoding.h's
    // AudioStream), from their encoded bytes; shorter ones (effects) are decoded whole.
    static constexpr double kStreamedAfterSeconds = 10;
    bool streamed() const { return m_seconds > kStreamedAfterSeconds; }
    const std::shared_ptr<const std::vector<std::byte>>& encoded() const { return m_encoded; }

    // The sound decoded for the open output; null when there is none or decoding failed.
    // Not for a streamed clip.
    Mix_Chunk* chunk();

private:
    void releaseChunk();

    std::string m_name;
    std::shared_ptr<const std::vector<std::byte>> m_encoded;
    double m_seconds;
    std::vector<std::int16_t> m_samples;
    Mix_Chunk* m_chunk = nullptr;
    int m_generation = -1;
};

} // namespace engine
