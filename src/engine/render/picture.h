#pragma once
// A decoded picture (RGBA8, straight alpha, rows top to bottom) kept in memory; the
// window backend makes textures from it when it first draws it. PNG in and out.
// A picture read with readPng keeps its PNG bytes and decodes them the first time its
// pixels are asked for: headless play only asks for sizes, so it never pays for the
// decoding nor holds the decoded pixels. Its decoded pixels count against the picture
// memory budget and can be dropped (once a texture holds them); they are decoded
// again if asked for. A picture whose PNG can be read again from where it came from (a
// member of the picture bundle) need not keep the PNG bytes at all: it reads them
// again each time it decodes.
#include "engine/render/picture_ref.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Neither side of a picture may be longer than this: one of 8192x8192 already takes
// 256 MiB of pixels.
inline constexpr std::uint32_t kMaxPictureSide = 8192;

// Reads a picture's PNG bytes again; nothing when they can no longer be read.
using PngSource = std::function<std::optional<std::vector<std::byte>>()>;

// A PNG's pixels as decoded, or why they could not be.
struct DecodedPixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::string error; // empty when decoded
};

// The pixels of a PNG file's bytes, decoded by the game's decoder (RGBA8), or why not;
// logs nothing, so any thread may call it.
DecodedPixels decodePngPixels(std::span<const std::byte> bytes);

class Picture {
public:
    // `pixels` holds width * height * 4 bytes.
    Picture(std::string name, int width, int height, std::vector<std::uint8_t> pixels);
    // Pixels decoded from `png` on first use; `source` names the file in a log line.
    Picture(std::string name, std::string source, int width, int height, std::vector<std::byte> png);
    // Pixels decoded from the PNG that `reread` gives each time they are needed.
    Picture(std::string name, std::string source, int width, int height, PngSource reread);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    const std::string& name() const { return m_name; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::uint8_t* pixels() const { return decoded().data(); }
    // The RGBA bytes of the pixel at (x, y), y counted from the top.
    const std::uint8_t* pixel(int x, int y) const { return decoded().data() + (std::size_t(y) * m_width + x) * 4; }
    // Frees the decoded pixels of a picture that can decode them again from its PNG.
    void dropPixels() const;
    bool holdsPixels() const { return !m_pixels.empty(); }
    // Read from a PNG, so its pixels can be dropped and decoded again.
    bool fromPng() const { return m_fromPng; }
    // Reads the PNG bytes once more and keeps them from now on: called by the source
    // before it closes, for a picture still in use.
    void keepPng() const;
    bool holdsPng() const { return !m_png.empty(); }
    // Starts decoding the PNG on another thread, for a picture about to be shown while
    // this one is busy (the window opening): its first use then takes the pixels, waiting
    // for them if they are not ready. Nothing for a picture that is decoded already.
    void decodeAhead() const;

private:
    const std::vector<std::uint8_t>& decoded() const;

    std::string m_name;
    std::string m_source;
    int m_width;
    int m_height;
    // Decoded on the main thread when asked for; the PNG bytes stay to decode again.
    mutable std::vector<std::uint8_t> m_pixels;
    mutable std::vector<std::byte> m_png;
    mutable PngSource m_reread; // when set, the PNG is read again rather than kept
    bool m_fromPng = false;
    mutable bool m_broken = false;              // its image data did not decode (logged once)
    mutable std::future<DecodedPixels> m_ahead; // decodeAhead()'s, until first used
};

// The picture named `name` from a PNG file's bytes; null and one log line naming the
// file (`source`, or the name when none is given) when the bytes are not a whole PNG.
PictureRef decodePng(std::string_view name, std::span<const std::byte> bytes, std::string_view source = {});
// The same picture with its decoding put off until its pixels are first used. The PNG's
// chunks are checked now (signature, header, every chunk whole, image data, end), so a
// file that is cut short or is no PNG gives null and one log line as with decodePng; if
// the image data itself turns out bad when decoded, one log line then and transparent
// pixels of the stated size.
PictureRef readPng(std::string_view name, std::vector<std::byte> bytes, std::string_view source = {});
// The same, keeping none of the bytes once checked: `reread` gives them again to decode.
PictureRef readPng(std::string_view name, std::vector<std::byte> bytes, std::string_view source, PngSource reread);

// The picture as PNG bytes; empty if encoding failed.
std::vector<std::byte> encodePng(const Picture& picture);
// Writes the picture as a PNG file; false and one log line when it cannot.
bool savePng(const Picture& picture, const std::filesystem::path& file);

} // namespace engine
