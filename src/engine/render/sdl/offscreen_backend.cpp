/*
 * Frames pass through in two stages: render stores a draw list in m_last, and paint later turns it
 * into pixels, with prepare supplying a surface and painter of the right size. Both capture and
 * paintNow go through paint, then read the surface back. The list in m_painted describes the
 * surface's pixels while m_hasPainted is set, which is what makes partial repainting possible.
 */
#include "engine/render/sdl/offscreen_backend.h"

#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/platform/window_library.h"
#include "engine/render/picture.h"
#include "engine/render/sdl/draw_list_builder.h"
#include "engine/render/sdl/sdl_painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

OffscreenBackend::OffscreenBackend() = default;

OffscreenBackend::~OffscreenBackend() { release(); }

void OffscreenBackend::release()
{
    // Torn down in reverse order of creation: the painter uses the renderer, which draws into the
    // surface.
    m_painter.reset();
    if (m_renderer)
        sdl().SDL_DestroyRenderer(m_renderer);
    if (m_surface)
        sdl().SDL_FreeSurface(m_surface);
    m_renderer = nullptr;
    m_surface = nullptr;
    m_hasPainted = false;
}

void OffscreenBackend::render(Engine& engine)
{
    m_last = buildDrawList(engine);
    if (pictureNamesShown())
        addPictureNames(m_last);
    ++m_frames;
}

bool OffscreenBackend::prepare(int width, int height)
{
    // An unchanged size keeps the surface and its pixels, which a partial repaint builds on.
    if (m_surface && m_surface->w == width && m_surface->h == height)
        return true;
    release();
    if (std::string why; !windowLibraryLoaded(&why)) {
        DebugLog::log("Offscreen renderer could not start: " + why);
        return false;
    }
    m_surface = sdl().SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (m_surface)
        m_renderer = sdl().SDL_CreateSoftwareRenderer(m_surface);
    // Also catches a failed surface, since release left the renderer null.
    if (!m_renderer) {
        DebugLog::log(std::string("Offscreen renderer could not start: ") + sdl().SDL_GetError());
        release();
        return false;
    }
    m_painter = std::make_unique<SdlPainter>(m_renderer);
    return true;
}

bool OffscreenBackend::paint(bool whole)
{
    int width = int(std::lround(m_last.screenSize.x)), height = int(std::lround(m_last.screenSize.y));
    if (m_frames == 0 || width <= 0 || height <= 0) {
        DebugLog::log("Nothing has been rendered yet");
        return false;
    }
    if (!prepare(width, height))
        return false;
    if (m_hasPainted && !whole) {
        std::vector<Rect> areas = changedAreas(m_painted, m_last);
        m_painter->paint(m_last, &areas);
    } else {
        m_painter->paint(m_last);
    }
    m_painted = m_last;
    m_hasPainted = true;
    // Gathered here because a change of size replaces the painter; each character is kept once.
    for (char32_t c : m_painter->missingGlyphs())
        if (std::find(m_missing.begin(), m_missing.end(), c) == m_missing.end())
            m_missing.push_back(c);
    return true;
}

PictureRef OffscreenBackend::capture()
{
    if (!paint())
        return nullptr;
    return m_painter->readPixels(m_surface->w, m_surface->h);
}

PictureRef OffscreenBackend::paintNow(Engine& engine)
{
    // The frame last rendered stays what a screenshot shows; this one is painted whole,
    // as the window paints it.
    DrawList rendered = std::exchange(m_last, buildDrawList(engine));
    // Before any render the count is 0, which paint refuses, so it is raised to 1 and put back
    // afterwards.
    long frames = std::exchange(m_frames, std::max(m_frames, 1L));
    PictureRef picture = paint(true) ? m_painter->readPixels(m_surface->w, m_surface->h) : nullptr;
    // Only m_last is restored; m_painted still describes the surface, so the next paint compares
    // against the right pixels.
    m_last = std::move(rendered);
    m_frames = frames;
    return picture;
}

bool OffscreenBackend::screenshot(const std::filesystem::path& file)
{
    PictureRef frame = capture();
    return frame && savePng(*frame, file);
}

} // namespace engine
