#pragma once
// Decoding a compressed audio file (OGG Vorbis, or anything the media libraries read)
// from memory, either to count its length or to 16-bit interleaved samples at the
// device's rate and channel count.
#include "engine/core/result.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct DecodedAudio {
    double seconds = 0;
    std::vector<std::int16_t> samples; // interleaved; empty when only the length was asked for
};

struct AudioFormat {
    int rate = 44100;
    int channels = 2;
};

// With `target` null only the length is computed. The error says what went wrong.
Result<DecodedAudio, std::string> decodeAudio(std::span<const std::byte> bytes, const AudioFormat* target);

// Whether the clip decodes to its end, every frame through its decoder in the file's own
// rate and channels (nothing resampled or kept): its length in seconds, or what went
// wrong. Call prepareAudioDecoding() once first; then any thread may call it.
Result<double, std::string> decodeAudioToEnd(std::span<const std::byte> bytes);
// Loads the decoder and quiets its own messages (a damaged file is reported in one line
// by the caller); false when there is no decoder. Main thread.
bool prepareAudioDecoding();

// A clip decoded as it plays, from its encoded bytes, to `format` (16-bit samples): a
// music track is megabytes decoded, and a cross-fade holds two. Made on the main
// thread; fill() runs on the sound output's thread.
class AudioStream {
public:
    // Null, with `error` saying why, when the bytes do not open as audio.
    static std::unique_ptr<AudioStream> open(std::shared_ptr<const std::vector<std::byte>> bytes,
                                             const AudioFormat& format, bool loop, std::string* error = nullptr);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Whether it starts over at its end; may change while it plays.
    void setLoop(bool loop) { m_loop.store(loop); }
    // The next `bytes` bytes of interleaved samples; silence once it has ended.
    void fill(std::uint8_t* out, int bytes);

private:
    struct State;
    AudioStream(std::shared_ptr<const std::vector<std::byte>> bytes, const AudioFormat& format, bool loop);
    // From the start again; false when the decoder cannot be opened.
    bool restart(std::string* error);
    // Decodes until some samples are pending or the clip has ended; false at its end.
    bool decodeMore();

    std::shared_ptr<const std::vector<std::byte>> m_bytes;
    AudioFormat m_format;
    std::atomic<bool> m_loop;
    std::unique_ptr<State> m_state;
    std::vector<std::int16_t> m_pending;
    std::size_t m_at = 0;
    bool m_ended = false;
};

} // namespace engine
