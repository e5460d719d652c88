#pragma once
// A structural check of an Ogg file: every page whole and with a correct checksum, and
// every logical stream closed by its end-of-stream page. A file cut short fails it even
// when the cut falls between two pages. For Vorbis the length comes out of the same
// walk (the last page's sample position over the rate), without decoding.
#include "engine/core/result.h"

#include <cstddef>
#include <span>
#include <string>

namespace engine {

struct OggSummary {
    double vorbisSeconds = 0; // 0 when the first stream is not Vorbis
};

bool looksLikeOgg(std::span<const std::byte> bytes);
// The summary of a whole file; otherwise what is wrong and at which byte.
Result<OggSummary, std::string> inspectOgg(std::span<const std::byte> bytes);

} // namespace engine
