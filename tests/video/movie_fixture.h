#pragma once
// A tiny movie encoded here with the media libraries: one solid colour a frame.
#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace novel::testing {

using Rgb = std::array<std::uint8_t, 3>;

void encodeMovie(const std::filesystem::path& file, const std::vector<Rgb>& frameColours, int frameRate, int width = 32,
                 int height = 32);

} // namespace novel::testing
