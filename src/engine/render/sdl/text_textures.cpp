#include "engine/render/sdl/text_textures.h"

#include "engine/assets/font_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace engine {

namespace {
// Lines are quick to render again; most of the memory is for pictures.
constexpr std::size_t kBudgetBytes = 12u << 20;
constexpr std::size_t kMaxLines = 4096;
}

TextTextures::~TextTextures()
{
    for (auto& [key, slot] : m_slots)
        if (slot.texture.texture)
            SDL_DestroyTexture(slot.texture.texture);
}

const TextTextures::Texture* TextTextures::get(const std::string& utf8, int pixelSize)
{
    Key key {utf8, pixelSize};
    if (auto found = m_slots.find(key); found != m_slots.end()) {
        found->second.lastUsed = m_frame;
        return found->second.texture.texture ? &found->second.texture : nullptr;
    }
    Slot slot;
    slot.lastUsed = m_frame;
    if (TTF_Font* font = FontCache::font(pixelSize)) {
        if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color {255, 255, 255, 255})) {
            slot.texture.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
            slot.texture.width = surface->w;
            slot.texture.height = surface->h;
            SDL_FreeSurface(surface);
        }
    }
    if (slot.texture.texture) {
        SDL_SetTextureBlendMode(slot.texture.texture, SDL_BLENDMODE_BLEND);
        m_bytes += std::size_t(slot.texture.width) * slot.texture.height * 4;
    }
    auto& stored = m_slots.emplace(std::move(key), slot).first->second;
    return stored.texture.texture ? &stored.texture : nullptr;
}

void TextTextures::endFrame()
{
    if (m_bytes > kBudgetBytes || m_slots.size() > kMaxLines) {
        for (auto it = m_slots.begin(); it != m_slots.end();) {
            if (it->second.lastUsed == m_frame) {
                ++it;
                continue;
            }
            if (SDL_Texture* t = it->second.texture.texture) {
                m_bytes -= std::size_t(it->second.texture.width) * it->second.texture.height * 4;
                SDL_DestroyTexture(t);
            }
            it = m_slots.erase(it);
        }
    }
    ++m_frame;
}

} // namespace engine
