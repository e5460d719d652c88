/*
 * Turns lines of text into cached textures. A line is looked up by its text, size and direction;
 * on a miss its characters are checked for missing glyphs, its runs are drawn onto one surface,
 * and that becomes a texture. Each lookup stamps the entry with the current frame number.
 * endFrame() uses the stamps to drop entries the frame did not need once a limit is passed, then
 * advances the number, so it must follow the frame's last lookup.
 */
#include "engine/render/sdl/text_textures.h"

#include "engine/assets/font_cache.h"
#include "engine/core/debug_log.h"
#include "engine/platform/window_library.h"
#include "engine/render/text_runs.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace engine {

namespace {
// Lines are quick to render again; most of the memory is for pictures.
constexpr std::size_t kBudgetBytes = 4u << 20;
// Failed lines take up an entry but no counted bytes, so the number of entries needs its own
// limit.
constexpr std::size_t kMaxLines = 4096;

// The line drawn run by run onto one surface, white on transparent: each run in its
// face, shaped in its direction and script, on the UI font's baseline.
SDL_Surface* renderLine(const std::string& utf8, int pixelSize, bool rightToLeft)
{
    TTF_Font* primary = FontCache::font(pixelSize);
    if (!primary)
        return nullptr;
    struct Piece {
        SDL_Surface* surface;
        int x, y;
    };
    // The runs are rendered before the line's surface exists, because its final size is known only
    // after the last one.
    std::vector<Piece> pieces;
    int baseline = sdl().TTF_FontAscent(primary);
    int width = 0, height = sdl().TTF_FontHeight(primary);
    for (const TextRun& run : visualRuns(utf8, rightToLeft)) {
        TTF_Font* font = runFont(run, pixelSize);
        if (!font)
            continue;
        int advance = runWidth(run, pixelSize);
        if (SDL_Surface* s = sdl().TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color {255, 255, 255, 255})) {
            // Lowers a run whose face has the smaller ascent: with ascents of 20 and 16 it starts
            // 4 pixels down, and both share a baseline. A run that then reaches below the line
            // makes the line taller.
            int y = baseline - sdl().TTF_FontAscent(font);
            pieces.push_back({s, width, y});
            height = std::max(height, y + s->h);
        }
        // The next run starts after the measured advance, not the surface's width. The advance
        // counts even if rendering this run failed, which leaves a gap.
        width += advance;
    }
    SDL_Surface* line = nullptr;
    if (width > 0 && height > 0)
        line = sdl().SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (line) {
        // White under every pixel, so blending the runs on keeps the glyphs' edges white.
        sdl().SDL_FillRect(line, nullptr, sdl().SDL_MapRGBA(line->format, 255, 255, 255, 0));
        for (const Piece& p : pieces) {
            sdl().SDL_SetSurfaceBlendMode(p.surface, SDL_BLENDMODE_BLEND);
            SDL_Rect at {p.x, p.y, p.surface->w, p.surface->h};
            sdl().SDL_UpperBlit(p.surface, nullptr, line, &at);
        }
    }
    // The pieces are freed here whether or not the line's surface could be made.
    for (const Piece& p : pieces)
        sdl().SDL_FreeSurface(p.surface);
    return line;
}

} // namespace

TextTextures::~TextTextures()
{
    for (auto& [key, slot] : m_slots)
        if (slot.texture.texture)
            sdl().SDL_DestroyTexture(slot.texture.texture);
}

// The pointer returned stays good until endFrame() drops the entry: adding others to an
// unordered_map does not move it.
const TextTextures::Texture* TextTextures::get(const std::string& utf8, int pixelSize, bool rightToLeft)
{
    Key key {utf8, pixelSize, rightToLeft};
    if (auto found = m_slots.find(key); found != m_slots.end()) {
        found->second.lastUsed = m_frame;
        // A line that failed earlier is answered with null straight away and not rendered again
        // while its entry lasts.
        return found->second.texture.texture ? &found->second.texture : nullptr;
    }
    Slot slot;
    slot.lastUsed = m_frame;
    noteMissingGlyphs(utf8);
    if (SDL_Surface* surface = renderLine(utf8, pixelSize, rightToLeft)) {
        slot.texture.texture = sdl().SDL_CreateTextureFromSurface(m_renderer, surface);
        slot.texture.width = surface->w;
        slot.texture.height = surface->h;
        sdl().SDL_FreeSurface(surface);
    }
    if (slot.texture.texture) {
        sdl().SDL_SetTextureBlendMode(slot.texture.texture, SDL_BLENDMODE_BLEND);
        // Only real textures are counted, by the same formula endFrame() subtracts with. The two
        // must stay in step or the budget drifts.
        m_bytes += std::size_t(slot.texture.width) * slot.texture.height * 4;
    }
    auto& stored = m_slots.emplace(std::move(key), slot).first->second;
    return stored.texture.texture ? &stored.texture : nullptr;
}

void TextTextures::noteMissingGlyphs(const std::string& utf8)
{
    for (char32_t c : engine::missingGlyphs(utf8)) {
        // A linear search is enough for what is normally a short list, and it keeps the log to one
        // entry per character.
        if (std::find(m_missing.begin(), m_missing.end(), c) != m_missing.end())
            continue;
        m_missing.push_back(c);
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
        DebugLog::log(std::string("No installed font has a glyph for ") + code + " in \"" + utf8 + "\"");
    }
}

void TextTextures::endFrame()
{
    if (m_bytes > kBudgetBytes || m_slots.size() > kMaxLines) {
        for (auto it = m_slots.begin(); it != m_slots.end();) {
            // Lines drawn this frame stay even when they alone exceed the limits, as the next
            // frame is likely to need them again.
            if (it->second.lastUsed == m_frame) {
                ++it;
                continue;
            }
            if (SDL_Texture* t = it->second.texture.texture) {
                m_bytes -= std::size_t(it->second.texture.width) * it->second.texture.height * 4;
                sdl().SDL_DestroyTexture(t);
            }
            it = m_slots.erase(it);
        }
    }
    ++m_frame;
}

} // namespace engine
