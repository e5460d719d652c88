#pragma once
// Renders without a display: SDL's software renderer on a surface the size of the
// engine's view. Each frame keeps its draw list; the pixels are painted only when a
// screenshot asks for them, so a long headless run costs no drawing. The surface keeps
// what was painted last, so painting again repaints only what changed since.
#include "engine/render/render_backend.h"
#include "engine/render/sdl/draw_list.h"

#include <memory>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class SdlPainter;

class OffscreenBackend final : public RenderBackend {
public:
    OffscreenBackend();
    ~OffscreenBackend() override;
    OffscreenBackend(const OffscreenBackend&) = delete;
    OffscreenBackend& operator=(const OffscreenBackend&) = delete;

    void render(Engine& engine) override;
    bool screenshot(const std::filesystem::path& file) override;
    PictureRef paintNow(Engine& engine) override;
    // The last rendered frame, painted now; null (and one log line) when it cannot be.
    PictureRef capture();
    // Paints the last rendered frame without reading it back (`whole`: every pixel
    // again); false when it cannot.
    bool paint(bool whole = false);
    long frames() const { return m_frames; }
    // Characters painted so far that no installed font has a glyph for (shown as boxes).
    const std::vector<char32_t>& missingGlyphs() const { return m_missing; }

private:
    bool prepare(int width, int height);
    void release();

    DrawList m_last;
    DrawList m_painted; // what the surface holds
    bool m_hasPainted = false;
    long m_frames = 0;
    std::vector<char32_t> m_missing;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::unique_ptr<SdlPainter> m_painter;
};

} // namespace engine
