#pragma once
// Decoding a compressed audio file (OGG Vorbis, or anything the media libraries read)
// from memory, either to count its length or to 16-bit interleaved samples at the
// device's rate and channel count.
#include "engine/core/result.h"

#include <cstddef>
#include <cstdint>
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

} // namespace engine
