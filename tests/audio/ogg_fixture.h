#pragma once
// A short OGG Vorbis tone encoded here with the media libraries.
#include <cstddef>
#include <vector>

namespace novel::testing {

std::vector<std::byte> encodeOggTone(double seconds, int sampleRate = 22050);

} // namespace novel::testing
