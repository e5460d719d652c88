// Audio clips as a damaged or hostile content folder may hold them: the Ogg page walk
// takes any bytes without reading past them, and what it accepts starts with a page
// and has a length that is a real, non-negative number of seconds.
#include "engine/audio/ogg_integrity.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly `size` bytes, so that AddressSanitizer sees any read past them.
    std::vector<std::byte> bytes(reinterpret_cast<const std::byte*>(data),
                                 reinterpret_cast<const std::byte*>(data) + size);
    auto summary = engine::inspectOgg(std::span<const std::byte>(bytes.data(), bytes.size()));
    if (!summary)
        return 0;
    if (!bytes.empty() && !engine::looksLikeOgg(bytes))
        std::abort();
    if (!std::isfinite(summary->vorbisSeconds) || summary->vorbisSeconds < 0)
        std::abort();
    return 0;
}
