#pragma once
// Draws the engine's tree into a window's renderer. A frame that would paint what the
// window already shows, give or take less than a pixel, is neither painted nor
// presented, so an unchanging screen costs almost nothing. A software renderer keeps
// its pixels between frames, so there only the rectangles that changed are painted
// again and sent to the display. Decorations that move by themselves (twinkling
// stars) are shown in steps of `kDecorationStep` of game time, the changes of all of
// them gathered into one present.
#include "engine/render/render_backend.h"
#include "engine/render/sdl/draw_list.h"

#include <memory>
#include <vector>

struct SDL_Renderer;

namespace engine {

class SdlPainter;

class WindowBackend final : public RenderBackend {
public:
    // How often decorations' own changes are shown: often enough that a star's slow
    // pulse still looks smooth.
    static constexpr double kDecorationStep = 0.05;

    explicit WindowBackend(SDL_Renderer* renderer);
    ~WindowBackend() override;
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    void render(Engine& engine) override;
    bool screenshot(const std::filesystem::path& file) override;
    // Paints on the window's buffer without presenting; the next frame paints whole.
    PictureRef paintNow(Engine& engine) override;
    // What the window shows, painted again and read back; null when unreadable.
    PictureRef capture();

    // Whether the last rendered frame was presented (something on screen changed).
    bool presentedLastFrame() const { return m_presentedLast; }
    // Whether what the last frame presented changed only decorations.
    bool presentedOnlyDecorations() const { return m_presentedLast && m_onlyDecorations; }
    long presentedFrames() const { return m_presented; }
    // Pixels sent to the display so far (a whole frame counts every pixel).
    long long presentedPixels() const { return m_presentedPixels; }
    // The window lost its contents (exposed, or the renderer was reset): present the
    // next frame whatever it holds. `texturesLost` also drops every texture.
    void invalidate(bool texturesLost = false);
    // How often the window lost its contents so far (each loss repaints it whole).
    long invalidations() const { return m_invalidations; }
    // A minimized or hidden window paints nothing; it presents again once shown.
    void setShown(bool shown);

private:
    void present(const std::vector<Rect>* areas);

    SDL_Renderer* m_renderer;
    std::unique_ptr<SdlPainter> m_painter;
    DrawList m_shown;
    bool m_valid = false;
    long m_invalidations = 0;
    bool m_keepsPixels = false; // the renderer's buffer holds the last frame
    bool m_shownOnScreen = true;
    bool m_presentedLast = false;
    bool m_onlyDecorations = false;
    // Game time when decorations' changes were last let through.
    double m_decorationsShownAt = 0;
    long m_presented = 0;
    long long m_presentedPixels = 0;
};

} // namespace engine
