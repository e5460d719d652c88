#include "engine/render/picture.h"

#include "engine/core/debug_log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cassert>
#include <cstring>
#include <fstream>

namespace engine {

Picture::Picture(std::string name, int width, int height, std::vector<std::uint8_t> pixels)
    : m_name(std::move(name)), m_width(width), m_height(height), m_pixels(std::move(pixels))
{
    assert(width >= 0 && height >= 0 && m_pixels.size() == std::size_t(width) * height * 4
           && "Picture: pixels must hold width * height RGBA quadruples");
}

PictureRef decodePng(std::string_view name, std::span<const std::byte> bytes, std::string_view source)
{
    auto refuse = [&](const char* why) {
        DebugLog::log("Picture could not be decoded: " + std::string(source.empty() ? name : source) + " (" + why + ")");
        return PictureRef();
    };
    if (bytes.empty())
        return refuse("empty file");
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!stream)
        return refuse(SDL_GetError());
    // Only the PNG reader: a file of another kind under a .png name is not a picture.
    SDL_Surface* decoded = IMG_LoadTyped_RW(stream, 1, "PNG");
    if (!decoded)
        return refuse(IMG_GetError());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba)
        return refuse(SDL_GetError());
    std::vector<std::uint8_t> pixels(std::size_t(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.data() + std::size_t(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch,
                    std::size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    auto picture = std::make_shared<const Picture>(std::string(name), rgba->w, rgba->h, std::move(pixels));
    SDL_FreeSurface(rgba);
    return picture;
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
