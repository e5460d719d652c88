#include "engine/render/picture.h"

#include "engine/core/check.h"
#include "engine/core/debug_log.h"
#include "engine/core/error.h"
#include "engine/core/result.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>

namespace engine {

Picture::Picture(std::string name, int width, int height, std::vector<std::uint8_t> pixels)
    : m_name(std::move(name)), m_width(width), m_height(height), m_pixels(std::move(pixels))
{
    NOVEL_CHECK(width >= 0 && height >= 0 && m_pixels.size() == std::size_t(width) * height * 4,
                "Picture: pixels must hold width * height RGBA quadruples");
}

Picture::Picture(std::string name, std::string source, int width, int height, std::vector<std::byte> png)
    : m_name(std::move(name)), m_source(std::move(source)), m_width(width), m_height(height), m_png(std::move(png))
{
    NOVEL_CHECK(width > 0 && height > 0 && !m_png.empty(),
                "Picture: a PNG to decode later needs its size and bytes");
}

namespace {

void logUndecodable(std::string_view file, std::string_view why)
{
    DebugLog::log("Picture could not be decoded: " + std::string(file) + " (" + std::string(why) + ")");
}

struct DecodedPixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::string error; // empty when decoded
};

DecodedPixels decodePixels(std::span<const std::byte> bytes)
{
    DecodedPixels out;
    if (bytes.empty()) {
        out.error = "empty file";
        return out;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!stream) {
        out.error = SDL_GetError();
        return out;
    }
    // Only the PNG reader: a file of another kind under a .png name is not a picture.
    SDL_Surface* decoded = IMG_LoadTyped_RW(stream, 1, "PNG");
    if (!decoded) {
        out.error = IMG_GetError();
        return out;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        out.error = SDL_GetError();
        return out;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(std::size_t(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.pixels.data() + std::size_t(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch,
                    std::size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

std::uint32_t bigEndian32(std::span<const std::byte> bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8
         | std::uint32_t(bytes[at + 3]);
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
    for (std::size_t at = sizeof signature; at + 12 <= bytes.size();) {
        std::uint32_t length = bigEndian32(bytes, at);
        auto type = std::string_view(reinterpret_cast<const char*>(bytes.data()) + at + 4, 4);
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
                return broken("picture size " + std::to_string(w) + "x" + std::to_string(h) + " is over the limit of "
                              + std::to_string(kMaxPictureSide) + "x" + std::to_string(kMaxPictureSide));
            size.width = int(w);
            size.height = int(h);
        }
        if (type == "IDAT")
            sawData = true;
        if (type == "IEND")
            return sawData ? Result<PngSize, Error>(size) : broken("no image data");
        at += 12 + length;
    }
    return broken("file cut short");
}

} // namespace

const std::vector<std::uint8_t>& Picture::decoded() const
{
    if (m_png.empty())
        return m_pixels;
    DecodedPixels d = decodePixels(m_png);
    if (!d.error.empty() || d.width != m_width || d.height != m_height) {
        logUndecodable(m_source.empty() ? m_name : m_source, d.error.empty() ? "size differs from its header" : d.error);
        d.pixels.assign(std::size_t(m_width) * m_height * 4, 0);
    }
    m_pixels = std::move(d.pixels);
    m_png = {};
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

PictureRef readPng(std::string_view name, std::vector<std::byte> bytes, std::string_view source)
{
    auto size = pngSize(bytes);
    if (!size.ok()) {
        logUndecodable(source.empty() ? name : source, size.error().what);
        return nullptr;
    }
    return std::make_shared<const Picture>(std::string(name), std::string(source), size->width, size->height,
                                           std::move(bytes));
}

namespace {

// An SDL stream that appends everything written to a byte vector.
SDL_RWops* openVectorWriter(std::vector<std::byte>& out)
{
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream)
        return nullptr;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->hidden.unknown.data1 = &out;
    stream->size = [](SDL_RWops* self) -> Sint64 {
        return Sint64(static_cast<std::vector<std::byte>*>(self->hidden.unknown.data1)->size());
    };
    stream->seek = [](SDL_RWops* self, Sint64, int) -> Sint64 {
        return Sint64(static_cast<std::vector<std::byte>*>(self->hidden.unknown.data1)->size());
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        auto* target = static_cast<std::vector<std::byte>*>(self->hidden.unknown.data1);
        auto* first = static_cast<const std::byte*>(data);
        target->insert(target->end(), first, first + size * count);
        return count;
    };
    stream->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return stream;
}

} // namespace

std::vector<std::byte> encodePng(const Picture& picture)
{
    std::vector<std::byte> out;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.pixels()),
                                                              picture.width(), picture.height(), 32,
                                                              picture.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return out;
    SDL_RWops* stream = openVectorWriter(out);
    if (!stream || IMG_SavePNG_RW(surface, stream, 1) != 0)
        out.clear();
    SDL_FreeSurface(surface);
    return out;
}

bool savePng(const Picture& picture, const std::filesystem::path& file)
{
    std::vector<std::byte> bytes = encodePng(picture);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!bytes.empty() && out)
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (bytes.empty() || !out || !out.flush()) {
        DebugLog::log("Picture could not be saved: " + file.string());
        return false;
    }
    return true;
}

} // namespace engine
