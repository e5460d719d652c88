#pragma once
// A decoded picture (RGBA8, straight alpha, rows top to bottom) kept in memory; the
// window backend makes textures from it when it first draws it. PNG in and out.
#include "engine/render/picture_ref.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Picture {
public:
    // `pixels` holds width * height * 4 bytes.
    Picture(std::string name, int width, int height, std::vector<std::uint8_t> pixels);

    const std::string& name() const { return m_name; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::uint8_t* pixels() const { return m_pixels.data(); }
    // The RGBA bytes of the pixel at (x, y), y counted from the top.
    const std::uint8_t* pixel(int x, int y) const { return m_pixels.data() + (std::size_t(y) * m_width + x) * 4; }

private:
    std::string m_name;
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
};

// The picture named `name` from a PNG file's bytes; null and one log line naming the
// file (`source`, or the name when none is given) when the bytes are not a whole PNG.
PictureRef decodePng(std::string_view name, std::span<const std::byte> bytes, std::string_view source = {});

// The picture as PNG bytes; empty if encoding failed.
std::vector<std::byte> encodePng(const Picture& picture);
// Writes the picture as a PNG file; false and one log line when it cannot.
bool savePng(const Picture& picture, const std::filesystem::path& file);

} // namespace engine
