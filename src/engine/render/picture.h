#pragma once
// A decoded picture (RGBA8, straight alpha) kept in memory.
// (Interim: the platform-services engineer replaces this file with the real decoder.)
#include "engine/render/picture_ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Picture {
public:
    Picture(std::string name, int width, int height, std::vector<std::uint8_t> pixels)
        : m_name(std::move(name)), m_width(width), m_height(height), m_pixels(std::move(pixels)) {}
    const std::string& name() const { return m_name; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::uint8_t* pixels() const { return m_pixels.data(); }

private:
    std::string m_name;
    int m_width, m_height;
    std::vector<std::uint8_t> m_pixels;
};

} // namespace engine
