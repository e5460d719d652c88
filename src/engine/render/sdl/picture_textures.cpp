#include "engine/render/sdl/picture_textures.h"

#include "engine/core/debug_log.h"
#include "engine/render/picture.h"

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

SDL_Texture* makeTexture(SDL_Renderer* renderer, const Picture& picture)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             picture.width(), picture.height());
    if (!texture)
        return nullptr;
    if (SDL_UpdateTexture(texture, nullptr, picture.pixels(), picture.width() * 4) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

} // namespace

PictureTextures::~PictureTextures()
{
    for (auto& [key, slot] : m_slots)
        if (slot.texture.texture)
            SDL_DestroyTexture(slot.texture.texture);
}

const PictureTextures::Texture* PictureTextures::get(const PictureRef& picture)
{
    if (!picture)
        return nullptr;
    auto found = m_slots.find(picture.get());
    // The same address may now hold another picture: the old one is gone then.
    if (found != m_slots.end() && found->second.picture.expired()) {
        if (found->second.texture.texture)
            SDL_DestroyTexture(found->second.texture.texture);
        m_slots.erase(found);
        found = m_slots.end();
    }
    if (found == m_slots.end()) {
        Slot slot {picture, {makeTexture(m_renderer, *picture), false}};
        if (slot.texture.texture)
            slot.texture.opaque = isOpaque(*picture);
        else
            DebugLog::log("Picture could not be drawn: " + picture->name() + " (" + std::to_string(picture->width()) + "x"
                          + std::to_string(picture->height()) + ", " + SDL_GetError() + ")");
        found = m_slots.emplace(picture.get(), std::move(slot)).first;
    }
    return found->second.texture.texture ? &found->second.texture : nullptr;
}

void PictureTextures::sweep()
{
    for (auto it = m_slots.begin(); it != m_slots.end();) {
        if (it->second.picture.expired()) {
            if (it->second.texture.texture)
                SDL_DestroyTexture(it->second.texture.texture);
            it = m_slots.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
