#pragma once
// Paints a draw list on an SDL renderer: the window's and the offscreen one alike, so
// both show the same picture. Keeps the renderer's textures of pictures and text.
#include "engine/render/sdl/draw_list.h"
#include "engine/render/sdl/picture_textures.h"
#include "engine/render/sdl/text_textures.h"

#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlPainter {
public:
    explicit SdlPainter(SDL_Renderer* renderer);
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    // Clears with the list's background and draws every command; with `areas`, only
    // the pixels inside them (the rest keeps the last frame).
    void paint(const DrawList& list, const std::vector<Rect>* areas = nullptr);
    // The painted pixels (RGBA, rows top to bottom) as a picture; null if unreadable.
    PictureRef readPixels(int width, int height);
    // Characters painted so far that no installed font has a glyph for.
    const std::vector<char32_t>& missingGlyphs() const { return m_texts.missingGlyphs(); }

private:
    void fill(const DrawCommand& c);
    void textured(SDL_Texture* texture, bool opaque, const DrawCommand& c);
    void text(const DrawCommand& c);
    void clip(const DrawCommand& c);
    void setClip(const Rect* rect);
    void paintArea(const DrawList& list, const Rect* area);

    SDL_Renderer* m_renderer;
    PictureTextures m_pictures;
    TextTextures m_texts;
    SDL_Texture* m_white = nullptr; // a plain square, for rotated rectangles
    SDL_Texture* m_disc = nullptr;  // a smooth disc
    const Rect* m_area = nullptr;   // the part being painted, if not all
};

} // namespace engine
