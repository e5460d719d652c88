// A small PNG encoder (8-bit RGB or RGBA, one IDAT) on zlib. Its output depends only on
// the pixels, which keeps the generated pictures byte-identical from run to run.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace novel::content {

// `pixels` holds `height` rows of `width * channels` bytes; channels is 3 or 4.
std::string encodePng(int width, int height, int channels, std::span<const std::uint8_t> pixels);

} // namespace novel::content
