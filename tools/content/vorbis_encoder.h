// Encodes PCM samples as an Ogg Vorbis file through FFmpeg's libraries, with the
// bit-exact flags and one thread so that the same samples give the same bytes.
#pragma once

#include <filesystem>
#include <vector>

namespace novel::content {

// `samples` interleaved, `channels` per frame, values in [-1, 1].
void encodeVorbisFile(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate,
                      int channels);

class EncodedFile;
// Sets stream `stream` of `file` up as Vorbis (before the file is opened).
void setUpVorbis(EncodedFile& file, int stream, int sampleRate, int channels);
// Feeds `samples` to the Vorbis stream `stream` of an opened `file`.
void writeVorbis(EncodedFile& file, int stream, const std::vector<float>& samples, int sampleRate, int channels);

} // namespace novel::content
