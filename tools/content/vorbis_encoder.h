// Encodes PCM samples as an Ogg Vorbis file through FFmpeg's libraries, with the
// bit-exact flags and one thread so that the same samples give the same bytes.
#pragma once

#include <filesystem>
#include <vector>

namespace novel::content {

// `samples` interleaved, `channels` per frame, values in [-1, 1].
void encodeVorbisFile(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate,
                      int channels);

} // namespace novel::content
