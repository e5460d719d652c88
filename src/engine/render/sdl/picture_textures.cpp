#include "engine/render/sdl/picture_textures.h"

#include "engine/core/debug_log.h"
#include "engine/platform/window_library.h"
#include "engine/render/picture.h"
#include "engine/render/picture_memory.h"
#include "engine/render/picture_shrinking.h"

#include <algorithm>
#include <vector>

#include <SDL.h>

namespace engine {

namespace {

bool isOpaque(const Picture& picture)
{
    const std::uint8_t* p = picture.pixels();
    std::size_t count = std::size_t(picture.width()) * picture.height();
    for (std::size_t i = 0; i < count; ++i)
        if (p[i * 4 + 3] != 255)
            return false;
    return true;
}

// Rows of a shrunk picture go into its texture this many at a time.
constexpr int kBandRows = 32;

SDL_Texture* makeTexture(SDL_Renderer* renderer, const Picture& picture, int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    SDL_Texture* texture =
        sdl().SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture)
        return nullptr;
    bool written = true;
    if (width == picture.width() && height == picture.height()) {
        written = sdl().SDL_UpdateTexture(texture, nullptr, picture.pixels(), width * 4) == 0;
    } else {
        PictureShrinker shrinker(picture, width, height);
        std::vector<std::uint8_t> band(std::size_t(width) * kBandRows * 4);
        for (int y = 0; y < height && written; y += kBandRows) {
            int rows = std::min(kBandRows, height - y);
            shrinker.rows(y, rows, band.data());
            SDL_Rect area {0, y, width, rows};
            written = sdl().SDL_UpdateTexture(texture, &area, band.data(), width * 4) == 0;
        }
    }
    if (!written) {
        sdl().SDL_DestroyTexture(texture);
        return nullptr;
    }
    sdl().SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    sdl().SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

} // namespace

PictureTextures::~PictureTextures()
{
    for (auto& [key, slot] : m_slots)
        destroy(slot);
}

void PictureTextures::destroy(Slot& slot)
{
    if (slot.texture.texture)
        sdl().SDL_DestroyTexture(slot.texture.texture);
    slot.texture.texture = nullptr;
    PictureMemory::give(slot.bytes);
    slot.bytes = 0;
}

void PictureTextures::make(Slot& slot, const Picture& picture, int width, int height)
{
    // Room is made first: a screen that brings many new pictures at once gives back old
    // ones as it goes. A picture not decoded yet holds its pixels and its texture at once
    // for a moment, so room is made for both.
    const std::size_t textureBytes = std::size_t(width) * height * 4;
    const std::size_t pixelBytes = std::size_t(picture.width()) * picture.height() * 4;
    evictIdle(picture.holdsPixels() ? textureBytes : textureBytes + pixelBytes);
    slot.texture = {makeTexture(m_renderer, picture, width, height), false};
    if (slot.texture.texture) {
        slot.texture.opaque = isOpaque(picture);
        slot.bytes = textureBytes;
        slot.width = width;
        slot.height = height;
        PictureMemory::take(slot.bytes);
    } else {
        DebugLog::log("Picture could not be drawn: " + picture.name() + " (" + std::to_string(picture.width()) + "x" +
                      std::to_string(picture.height()) + ", " + sdl().SDL_GetError() + ")");
    }
    // The texture holds the pixels now; the picture decodes them again if it ever needs
    // them.
    picture.dropPixels();
}

const PictureTextures::Texture* PictureTextures::get(const PictureRef& picture, int drawnWidth, int drawnHeight)
{
    if (!picture)
        return nullptr;
    // Shrunk only when smaller both ways: a picture stretched along one side keeps all
    // of its pixels. Only pictures read from files are: one that holds its own pixels (a
    // movie's frame, one made by the game) keeps them anyway, and is often new each frame.
    const bool smaller = picture->fromPng() && drawnWidth > 0 && drawnHeight > 0 && drawnWidth < picture->width() &&
        drawnHeight < picture->height();
    const int width = smaller ? drawnWidth : picture->width();
    const int height = smaller ? drawnHeight : picture->height();
    auto found = m_slots.find(picture.get());
    // The same address may now hold another picture: the old one is gone then.
    if (found != m_slots.end() && found->second.picture.expired()) {
        destroy(found->second);
        m_slots.erase(found);
        found = m_slots.end();
    }
    if (found == m_slots.end()) {
        // Shown from now on, so making room never gives back the slot being made.
        found = m_slots.emplace(picture.get(), Slot {picture, {}, 0, m_frame}).first;
        make(found->second, *picture, width, height);
    } else if (Slot& slot = found->second; slot.texture.texture && (width > slot.width || height > slot.height)) {
        // Drawn larger than its shrunk texture (the view grew, a thumbnail opened): made
        // again at the drawn size, but at least twice the old one each way up to its own,
        // so a picture growing on screen is made a few times, not at every size it passes.
        const int grownWidth = std::min(picture->width(), std::max(width, 2 * slot.width));
        const int grownHeight = std::min(picture->height(), std::max(height, 2 * slot.height));
        destroy(slot);
        slot.lastShown = m_frame;
        make(slot, *picture, grownWidth, grownHeight);
    }
    found->second.lastShown = m_frame;
    return found->second.texture.texture ? &found->second.texture : nullptr;
}

void PictureTextures::touch(const PictureRef& picture)
{
    if (!picture)
        return;
    if (auto found = m_slots.find(picture.get()); found != m_slots.end() && !found->second.picture.expired())
        found->second.lastShown = m_frame;
}

void PictureTextures::sweep()
{
    for (auto it = m_slots.begin(); it != m_slots.end();) {
        if (it->second.picture.expired()) {
            destroy(it->second);
            it = m_slots.erase(it);
        } else {
            ++it;
        }
    }
    evictIdle(0);
    ++m_frame;
}

void PictureTextures::evictIdle(std::size_t incoming)
{
    auto over = [incoming] { return PictureMemory::used() + incoming > PictureMemory::budget(); };
    if (over()) {
        std::vector<std::pair<std::uint64_t, const Picture*>> idle;
        for (const auto& [key, slot] : m_slots)
            if (slot.lastShown < m_frame)
                idle.emplace_back(slot.lastShown, key);
        std::sort(idle.begin(), idle.end());
        for (const auto& [shown, key] : idle) {
            if (!over())
                break;
            auto found = m_slots.find(key);
            destroy(found->second);
            m_slots.erase(found);
        }
    }
}

} // namespace engine
