/*
 * Turns PNG bytes into pictures and pictures back into PNG bytes through libpng. The readPng forms
 * only walk the chunks for the size and leave decoding to decoded(), which runs when the pixels
 * are first asked for and again after dropPixels(). It takes them from a decode started ahead,
 * from kept bytes or from the reread source, in that order. Pixels decoded this way are counted in
 * PictureMemory, so taking and giving back must stay paired.
 */
#include "engine/render/picture.h"

#include "engine/core/check.h"
#include "engine/core/debug_log.h"
#include "engine/core/error.h"
#include "engine/core/result.h"
#include "engine/render/picture_memory.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <span>

namespace engine {

Picture::Picture(std::string name, int width, int height, std::vector<std::uint8_t> pixels)
    : m_name(std::move(name)), m_width(width), m_height(height), m_pixels(std::move(pixels))
{
    // Checks m_pixels, since the parameter has been moved from by now. A 2x3 picture needs 24
    // bytes. m_fromPng stays false here, so dropPixels() leaves these pixels alone and they are
    // not counted in the budget.
    NOVEL_CHECK(width >= 0 && height >= 0 && m_pixels.size() == std::size_t(width) * height * 4,
                "Picture: pixels must hold width * height RGBA quadruples");
}

Picture::Picture(std::string name, std::string source, int width, int height, std::vector<std::byte> png)
    : m_name(std::move(name))
    , m_source(std::move(source))
    , m_width(width)
    , m_height(height)
    , m_png(std::move(png))
    , m_fromPng(true)
{
    NOVEL_CHECK(width > 0 && height > 0 && !m_png.empty(), "Picture: a PNG to decode later needs its size and bytes");
}

Picture::Picture(std::string name, std::string source, int width, int height, PngSource reread)
    : m_name(std::move(name))
    , m_source(std::move(source))
    , m_width(width)
    , m_height(height)
    , m_reread(std::move(reread))
    , m_fromPng(true)
{
    NOVEL_CHECK(width > 0 && height > 0 && m_reread, "Picture: a PNG to read again needs its size and a source");
}

// Returns what decoded() took from the budget. A decode still running is waited for as well,
// because the destructor of a future from std::async blocks until its task ends.
Picture::~Picture() { dropPixels(); }

void Picture::keepPng() const
{
    if (!m_reread)
        return;
    if (auto bytes = m_reread())
        m_png = std::move(*bytes);
    // The source is let go even when the read gave nothing; m_png is then empty and a later decode
    // logs the failure and yields transparent pixels.
    m_reread = nullptr;
}

void Picture::dropPixels() const
{
    if (!m_fromPng || m_pixels.empty())
        return;
    // The size has to be given back before the swap empties the vector. Swapping with a new vector
    // releases the memory, where clear() would keep the capacity.
    PictureMemory::give(m_pixels.size());
    std::vector<std::uint8_t>().swap(m_pixels);
}

namespace {

void logUndecodable(std::string_view file, std::string_view why)
{
    DebugLog::log("Picture could not be decoded: " + std::string(file) + " (" + std::string(why) + ")");
}

// Straight into the picture's own buffer, RGBA whatever the file's colour type: a
// decoded screen is megabytes, and a surface and its converted copy on the way would
// be two more.
DecodedPixels decodePixels(std::span<const std::byte> bytes)
{
    DecodedPixels out;
    if (bytes.empty()) {
        out.error = "empty file";
        return out;
    }
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        out.error = image.message;
        return out;
    }
    // Must come after the begin call, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which computes the buffer from this one: 2x3 pixels in RGBA make 24 bytes.
    image.format = PNG_FORMAT_RGBA;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        out.error = image.message;
        out.pixels = {};
        png_image_free(&image);
        return out;
    }
    out.width = int(image.width);
    out.height = int(image.height);
    return out;
}

// The caller makes sure that four bytes exist from `at`. The bytes 00 00 01 00 give 256.
std::uint32_t bigEndian32(std::span<const std::byte> bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
        std::uint32_t(bytes[at + 3]);
}

// Walks the PNG's chunks without inflating anything: the size from the header, or why
// the bytes are not a whole PNG.
struct PngSize {
    int width = 0, height = 0;
};

Result<PngSize, Error> pngSize(std::span<const std::byte> bytes)
{
    auto broken = [](std::string why) { return fail(Error {std::move(why), {}}); };
    PngSize size;
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.empty())
        return broken("empty file");
    if (bytes.size() < sizeof signature || std::memcmp(bytes.data(), signature, sizeof signature) != 0)
        return broken("not a PNG file");
    bool sawData = false;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, so 12 bytes
    // besides its data. The 13-byte header chunk at 8 puts the next one at 8 + 12 + 13 = 33.
    for (std::size_t at = sizeof signature; at + 12 <= bytes.size();) {
        std::uint32_t length = bigEndian32(bytes, at);
        auto type = std::string_view(reinterpret_cast<const char*>(bytes.data()) + at + 4, 4);
        // The loop condition keeps this subtraction from wrapping below zero, and leaving `length`
        // alone on its side avoids an overflow from adding to a huge value.
        if (length > bytes.size() - at - 12)
            return broken("file cut short");
        if (at == sizeof signature) {
            if (type != "IHDR" || length != 13)
                return broken("no PNG header");
            std::uint32_t w = bigEndian32(bytes, at + 8), h = bigEndian32(bytes, at + 12);
            // Checked before decoding: a picture beyond the limit would take gigabytes.
            if (w == 0 || h == 0)
                return broken("picture size out of range");
            if (w > kMaxPictureSide || h > kMaxPictureSide)
                return broken("picture size " + std::to_string(w) + "x" + std::to_string(h) + " is over the limit of " +
                              std::to_string(kMaxPictureSide) + "x" + std::to_string(kMaxPictureSide));
            // Both sides are at most kMaxPictureSide here, so the casts to int lose nothing.
            size.width = int(w);
            size.height = int(h);
        }
        if (type == "IDAT")
            sawData = true;
        if (type == "IEND")
            return sawData ? Result<PngSize, Error>(size) : broken("no image data");
        at += 12 + length;
    }
    // Reached when fewer than 12 bytes remain before an end chunk was met, for example a file
    // holding only its signature.
    return broken("file cut short");
}

} // namespace

void Picture::decodeAhead() const
{
    if (!m_fromPng || !m_pixels.empty() || m_ahead.valid())
        return;
    // The bytes are fetched here, on the caller's thread (a source may not be safe to
    // read from another); only the decoding moves.
    std::optional<std::vector<std::byte>> bytes;
    // A copy, because m_png has to stay for decoding again after dropPixels().
    if (!m_png.empty())
        bytes = m_png;
    else if (m_reread)
        bytes = m_reread();
    // No log line here: with no decode pending, decoded() tries the source again and reports it.
    if (!bytes)
        return;
    // The async policy forces a separate thread; the default one may put the work off until get().
    // The task owns its bytes and touches no member of the picture.
    m_ahead = std::async(std::launch::async, [bytes = std::move(*bytes)] { return decodePixels(bytes); });
}

DecodedPixels decodePngPixels(std::span<const std::byte> bytes) { return decodePixels(bytes); }

const std::vector<std::uint8_t>& Picture::decoded() const
{
    if (!m_fromPng || !m_pixels.empty())
        return m_pixels;
    DecodedPixels d;
    if (m_ahead.valid()) {
        // get() waits if needed and leaves the future invalid, so a decode after a later drop goes
        // to the PNG bytes or the source.
        d = m_ahead.get();
    } else if (!m_png.empty()) {
        d = decodePixels(m_png);
    } else if (auto reread = m_reread ? m_reread() : std::nullopt) {
        d = decodePixels(*reread);
    } else {
        d.error = "could not be read again";
    }
    // pixel() computes offsets from m_width, so the buffer must match the stated size exactly. A
    // source may give different bytes than those checked at first; a 2x2 picture then gets 16 zero
    // bytes.
    if (!d.error.empty() || d.width != m_width || d.height != m_height) {
        if (!m_broken)
            logUndecodable(m_source.empty() ? m_name : m_source,
                           d.error.empty() ? "size differs from its header" : d.error);
        m_broken = true;
        d.pixels.assign(std::size_t(m_width) * m_height * 4, 0);
    }
    m_pixels = std::move(d.pixels);
    PictureMemory::take(m_pixels.size());
    return m_pixels;
}

PictureRef decodePng(std::string_view name, std::span<const std::byte> bytes, std::string_view source)
{
    DecodedPixels d = decodePixels(bytes);
    if (!d.error.empty()) {
        logUndecodable(source.empty() ? name : source, d.error);
        return nullptr;
    }
    return std::make_shared<const Picture>(std::string(name), d.width, d.height, std::move(d.pixels));
}

namespace {

// The size a PNG declares, or nothing after a log line naming it.
std::optional<PngSize> declaredSize(std::span<const std::byte> bytes, std::string_view name, std::string_view source)
{
    auto size = pngSize(bytes);
    if (size.ok())
        return *size;
    logUndecodable(source.empty() ? name : source, size.error().what);
    return std::nullopt;
}

} // namespace

PictureRef readPng(std::string_view name, std::vector<std::byte> bytes, std::string_view source)
{
    // The size must be read before the bytes are moved into the picture.
    auto size = declaredSize(bytes, name, source);
    if (!size)
        return nullptr;
    return std::make_shared<const Picture>(std::string(name), std::string(source), size->width, size->height,
                                           std::move(bytes));
}

PictureRef readPng(std::string_view name, std::vector<std::byte> bytes, std::string_view source, PngSource reread)
{
    NOVEL_CHECK(bool(reread), "readPng: pass a source that reads the bytes again, or keep them with the other form");
    auto size = declaredSize(bytes, name, source);
    if (!size)
        return nullptr;
    // `reread` is not called here; the checked bytes are freed on return.
    return std::make_shared<const Picture>(std::string(name), std::string(source), size->width, size->height,
                                           std::move(reread));
}

std::vector<std::byte> encodePng(const Picture& picture)
{
    std::vector<std::byte> out;
    if (picture.width() <= 0 || picture.height() <= 0)
        return out;
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = std::uint32_t(picture.width());
    image.height = std::uint32_t(picture.height());
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // First the size the file will take, then the file.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.pixels(), 0, nullptr))
        return out;
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, picture.pixels(), 0, nullptr))
        out.clear();
    else
        out.resize(size);
    return out;
}

bool savePng(const Picture& picture, const std::filesystem::path& file)
{
    std::vector<std::byte> bytes = encodePng(picture);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!bytes.empty() && out)
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // The flush brings a write error, such as a full disk, to light here; left to the stream's
    // destructor it would go unnoticed.
    if (bytes.empty() || !out || !out.flush()) {
        DebugLog::log("Picture could not be saved: " + file.string());
        return false;
    }
    return true;
}

} // namespace engine
