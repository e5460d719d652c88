#include "engine/render/sdl/window_backend.h"

#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/platform/window_library.h"
#include "engine/render/picture.h"
#include "engine/render/sdl/draw_list_builder.h"
#include "engine/render/sdl/sdl_painter.h"

#include <SDL.h>

#include <utility>

namespace engine {

WindowBackend::WindowBackend(SDL_Renderer* renderer)
    : m_renderer(renderer), m_painter(std::make_unique<SdlPainter>(renderer))
{
    SDL_RendererInfo info;
    m_keepsPixels = sdl().SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

WindowBackend::~WindowBackend() = default;

void WindowBackend::invalidate(bool texturesLost)
{
    m_valid = false;
    ++m_invalidations;
    if (texturesLost)
        m_painter = std::make_unique<SdlPainter>(m_renderer);
}

void WindowBackend::setShown(bool shown)
{
    if (shown && !m_shownOnScreen)
        m_valid = false;
    m_shownOnScreen = shown;
}

void WindowBackend::render(Engine& engine)
{
    engine.takeDirty();
    if (!m_shownOnScreen) {
        m_presentedLast = false;
        return;
    }
    // The new list is compared while the shown one still holds its pictures, so a
    // picture's address cannot have been reused in between.
    DrawList next = buildDrawList(engine);
    if (pictureNamesShown())
        addPictureNames(next);
    double now = engine.clock().time();
    if (!m_valid) {
        m_shown = std::move(next);
        m_presentedLast = true;
        m_onlyDecorations = false;
        m_decorationsShownAt = now;
        present(nullptr);
        return;
    }
    // (A step's worth of game time less a little, so that frames of a display's rate
    // that add up to a step are not held for one more.)
    bool hold = now >= m_decorationsShownAt && now - m_decorationsShownAt < kDecorationStep - 0.002;
    Changes changes = findChanges(m_shown, next, hold);
    m_presentedLast = !changes.areas.empty();
    m_onlyDecorations = changes.onlyDecorations;
    if (!m_presentedLast)
        return;
    if (!hold)
        m_decorationsShownAt = now;
    DrawList previous = std::exchange(m_shown, std::move(next));
    present(m_keepsPixels ? &changes.areas : nullptr);
}

void WindowBackend::present(const std::vector<Rect>* areas)
{
    if (areas) {
        m_painter->paint(m_shown, areas);
        // Only the changed rectangles go to the display; the software renderer draws
        // straight into the window's surface.
        sdl().SDL_RenderFlush(m_renderer);
        std::vector<SDL_Rect> rects;
        rects.reserve(areas->size());
        for (const Rect& r : *areas)
            rects.push_back({int(r.x), int(r.y), int(r.width), int(r.height)});
        SDL_Window* window = sdl().SDL_RenderGetWindow(m_renderer);
        if (!window || sdl().SDL_UpdateWindowSurfaceRects(window, rects.data(), int(rects.size())) != 0)
            sdl().SDL_RenderPresent(m_renderer);
        m_presentedPixels += pixelCount(*areas);
    } else {
        m_painter->paint(m_shown);
        sdl().SDL_RenderPresent(m_renderer);
        int width = 0, height = 0;
        sdl().SDL_GetRendererOutputSize(m_renderer, &width, &height);
        m_presentedPixels += (long long)(width)*height;
    }
    m_valid = true;
    ++m_presented;
}

PictureRef WindowBackend::capture()
{
    int width = 0, height = 0;
    if (sdl().SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0 || m_presented == 0) {
        DebugLog::log("Nothing has been drawn in the window yet");
        return nullptr;
    }
    PictureRef frame;
    if (m_keepsPixels && m_valid) {
        // The buffer still holds exactly what the window shows.
        frame = m_painter->readPixels(width, height);
    } else {
        // A presented buffer cannot be read back: paint the shown frame again, read it
        // before presenting, and present it so the window keeps showing the same.
        m_painter->paint(m_shown);
        frame = m_painter->readPixels(width, height);
        sdl().SDL_RenderPresent(m_renderer);
    }
    if (!frame)
        DebugLog::log(std::string("The window's pixels could not be read: ") + sdl().SDL_GetError());
    return frame;
}

PictureRef WindowBackend::paintNow(Engine& engine)
{
    int width = 0, height = 0;
    if (sdl().SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0 || width <= 0 || height <= 0)
        return nullptr;
    DrawList now = buildDrawList(engine);
    m_painter->paint(now);
    PictureRef frame = m_painter->readPixels(width, height);
    // The buffer no longer holds what the window shows.
    m_valid = false;
    if (!frame)
        DebugLog::log(std::string("The window's pixels could not be read: ") + sdl().SDL_GetError());
    return frame;
}

bool WindowBackend::screenshot(const std::filesystem::path& file)
{
    PictureRef frame = capture();
    return frame && savePng(*frame, file);
}

} // namespace engine
