/*
 * Replays a draw list through SDL, either over the whole frame or once for each changed area. For
 * each area paintArea() clears the background and then runs the commands in list order, so later
 * ones cover earlier ones. Pictures, discs and turned rectangles all end in textured(), while
 * plain rectangles and text have paths of their own. m_area holds the current area during a pass,
 * and setClip() cuts each clip down to it. Pictures are touched before painting and swept after
 * it, and the text cache's endFrame() closes the frame.
 */
#include "engine/render/sdl/sdl_painter.h"

#include "engine/platform/window_library.h"
#include "engine/render/picture.h"

#include <SDL.h>

#include <cmath>
#include <optional>
#include <vector>

namespace engine {

namespace {

// Clamps first, so an out-of-range colour cannot wrap in the 8-bit result. 0.5 gives 127.5, which
// rounds to 128.
Uint8 channel(float v) { return Uint8(std::lround(clamp01(v) * 255)); }

// A white texture of `size` pixels whose alpha covers a disc (`round`) or everything.
SDL_Texture* makeShape(SDL_Renderer* renderer, int size, bool round)
{
    // All four bytes start at 255, opaque white, so a colour mod later yields exactly the tint
    // asked for. Only the disc changes the alpha bytes.
    std::vector<std::uint8_t> pixels(std::size_t(size) * size * 4, 255);
    if (round) {
        float radius = size / 2.f;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Measured from the pixel's centre, hence the added 0.5. The edge fades over one
                // pixel: with size 96 the radius is 48, so a distance of 47.5 gives full alpha, 48
                // gives half and 48.5 gives none.
                float d = std::hypot(x + 0.5f - radius, y + 0.5f - radius);
                pixels[(std::size_t(y) * size + x) * 4 + 3] = channel(radius - d + 0.5f);
            }
    }
    SDL_Texture* t = sdl().SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, size, size);
    if (!t)
        return nullptr;
    sdl().SDL_UpdateTexture(t, nullptr, pixels.data(), size * 4);
    sdl().SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    sdl().SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

SDL_FRect toSdl(Rect r) { return {r.x, r.y, r.width, r.height}; }

// Unturned rectangles cover whole pixels: every renderer then draws the same edges,
// and shared edges of neighbours stay shared.
SDL_FRect snapped(Rect r)
{
    // The far edge is rounded by itself, not the width. With x 10.4 and width 20.3 the edges are
    // 10 and 31, so the width is 21, and a neighbour starting at 30.7 also begins at 31.
    float left = std::round(r.x), top = std::round(r.y);
    return {left, top, std::round(r.x + r.width) - left, std::round(r.y + r.height) - top};
}

// The mods stay on the texture until set again, so each draw sets them, even for plain white.
void modulate(SDL_Texture* t, Color c)
{
    sdl().SDL_SetTextureColorMod(t, channel(c.r), channel(c.g), channel(c.b));
    sdl().SDL_SetTextureAlphaMod(t, channel(c.a));
}

} // namespace

// A shape that could not be made is left null, and textured() then skips the commands that need
// it.
SdlPainter::SdlPainter(SDL_Renderer* renderer)
    : m_renderer(renderer)
    , m_pictures(renderer)
    , m_texts(renderer)
    , m_white(makeShape(renderer, 4, false))
    , m_disc(makeShape(renderer, 96, true))
{
}

// The renderer must outlive the whole painter: the text cache, a member, destroys its own textures
// after this body has run.
SdlPainter::~SdlPainter()
{
    if (m_white)
        sdl().SDL_DestroyTexture(m_white);
    if (m_disc)
        sdl().SDL_DestroyTexture(m_disc);
}

void SdlPainter::paint(const DrawList& list, const std::vector<Rect>* areas)
{
    // What is on screen keeps its texture, painted this time or not.
    for (const DrawCommand& c : list.commands)
        if (c.kind == DrawCommand::Kind::Picture)
            m_pictures.touch(c.picture);
    // An empty list of areas paints nothing, while a null pointer paints everything.
    if (areas) {
        for (const Rect& area : *areas)
            paintArea(list, &area);
    } else {
        paintArea(list, nullptr);
    }
    // The area belongs to the caller, so the pointer is dropped before returning, and the clip is
    // lifted so that it does not affect later drawing.
    m_area = nullptr;
    sdl().SDL_RenderSetClipRect(m_renderer, nullptr);
    m_pictures.sweep();
    m_texts.endFrame();
}

void SdlPainter::paintArea(const DrawList& list, const Rect* area)
{
    m_area = area;
    // With m_area already set, this clips to the area, or lifts the clip when the whole frame is
    // painted. It also drops a clip left by the previous pass.
    setClip(nullptr);
    sdl().SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    sdl().SDL_SetRenderDrawColor(m_renderer, channel(list.background.r), channel(list.background.g),
                                 channel(list.background.b), 255);
    // SDL_RenderClear ignores the clip rectangle and would wipe the rest of the frame, so an area
    // is cleared with a filled rectangle instead.
    if (area) {
        SDL_FRect r = toSdl(*area);
        sdl().SDL_RenderFillRectF(m_renderer, &r);
    } else {
        sdl().SDL_RenderClear(m_renderer);
    }
    for (const DrawCommand& c : list.commands) {
        // Clip commands are never skipped, as they govern the commands after them even when their
        // own rectangle lies elsewhere.
        if (area && c.kind != DrawCommand::Kind::Clip) {
            // Outside the painted part nothing changes. A turned rectangle stays
            // inside the circle through its corners; turning a picture is costly.
            Rect r = c.rect;
            // A turned 30 by 40 rectangle has a radius of 25, so it is tested as a 50 by 50 box
            // around its centre, whatever the angle.
            if (c.angle != 0) {
                float radius = std::hypot(r.width, r.height) / 2;
                Vec2 centre = r.center();
                r = {centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
            }
            // The margin allows for rounding to whole pixels. Text gets its height on top, since
            // the drawn line may be wider than its rectangle: a height of 20 gives a margin of 22.
            float pad = c.kind == DrawCommand::Kind::Text ? 2 + r.height : 2;
            if (r.x - pad >= area->x + area->width || r.x + r.width + pad <= area->x ||
                r.y - pad >= area->y + area->height || r.y + r.height + pad <= area->y)
                continue;
        }
        switch (c.kind) {
        case DrawCommand::Kind::Fill:
            fill(c);
            break;
        case DrawCommand::Kind::Disc:
            textured(m_disc, false, c);
            break;
        case DrawCommand::Kind::Picture: {
            // The size textured() draws it at.
            SDL_FRect r = c.angle == 0 ? snapped(c.rect) : toSdl(c.rect);
            if (auto* t = m_pictures.get(c.picture, int(std::ceil(r.w)), int(std::ceil(r.h))))
                textured(t->texture, t->opaque, c);
            break;
        }
        case DrawCommand::Kind::Text:
            text(c);
            break;
        case DrawCommand::Kind::Clip:
            clip(c);
            break;
        }
    }
}

void SdlPainter::fill(const DrawCommand& c)
{
    // SDL_RenderFillRectF cannot turn a rectangle, so the white square is stretched and turned
    // instead.
    if (c.angle != 0) {
        textured(m_white, false, c);
        return;
    }
    sdl().SDL_SetRenderDrawBlendMode(m_renderer, c.color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    sdl().SDL_SetRenderDrawColor(m_renderer, channel(c.color.r), channel(c.color.g), channel(c.color.b),
                                 channel(c.color.a));
    SDL_FRect r = snapped(c.rect);
    // Snapping can leave nothing: x 10 with width 0.3 rounds to 10 on both sides and draws no
    // pixel.
    if (r.w > 0 && r.h > 0)
        sdl().SDL_RenderFillRectF(m_renderer, &r);
}

void SdlPainter::textured(SDL_Texture* texture, bool opaque, const DrawCommand& c)
{
    if (!texture)
        return;
    modulate(texture, c.color);
    // Blending is skipped only if both the texture and the tint are opaque. The mode is set for
    // each draw because the same texture may be drawn faded one time and solid the next.
    sdl().SDL_SetTextureBlendMode(texture, opaque && c.color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_FRect r = c.angle == 0 ? snapped(c.rect) : toSdl(c.rect);
    if (r.w <= 0 || r.h <= 0)
        return;
    int flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
    // A null centre makes SDL turn around the middle of the rectangle, which the skip test in
    // paintArea() relies on.
    if (c.angle == 0 && flip == 0)
        sdl().SDL_RenderCopyF(m_renderer, texture, nullptr, &r);
    else
        sdl().SDL_RenderCopyExF(m_renderer, texture, nullptr, &r, c.angle, nullptr, SDL_RendererFlip(flip));
}

void SdlPainter::text(const DrawCommand& c)
{
    const auto* t = m_texts.get(c.text, c.pixelSize, c.rightToLeft);
    if (!t)
        return;
    modulate(t->texture, c.color);
    // Whole pixels keep the glyphs sharp; the anchor holds if the drawn width differs.
    float x = c.rect.x + c.align * (c.rect.width - float(t->width));
    SDL_Rect r {int(std::lround(x)), int(std::lround(c.rect.y)), t->width, t->height};
    sdl().SDL_RenderCopy(m_renderer, t->texture, nullptr, &r);
}

void SdlPainter::clip(const DrawCommand& c) { setClip(c.clipped ? &c.rect : nullptr); }

// Combines the command's clip with the area being painted. A null rectangle means no clip of its
// own, which still leaves the area's limit in force.
void SdlPainter::setClip(const Rect* rect)
{
    std::optional<Rect> limit;
    if (rect && m_area)
        limit = rect->intersect(*m_area);
    else if (rect)
        limit = *rect;
    else if (m_area)
        limit = *m_area;
    if (!limit) {
        sdl().SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    // Rounds outwards so that partly covered pixels stay visible: 10.4 to 30.7 becomes 10 to 31.
    int left = int(std::floor(limit->x)), top = int(std::floor(limit->y));
    int right = int(std::ceil(limit->x + limit->width)), bottom = int(std::ceil(limit->y + limit->height));
    // An empty clip would mean none to the renderer: one pixel off screen instead.
    SDL_Rect r {left, top, right - left, bottom - top};
    if (r.w <= 0 || r.h <= 0)
        r = {-2, -2, 1, 1};
    sdl().SDL_RenderSetClipRect(m_renderer, &r);
}

PictureRef SdlPainter::readPixels(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    // The first factor is widened so that the byte count is not computed in int.
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    SDL_Rect all {0, 0, width, height};
    if (sdl().SDL_RenderReadPixels(m_renderer, &all, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4) != 0)
        return nullptr;
    // The frame is opaque; what the renderer left in the alpha channel is not a picture's alpha.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    return std::make_shared<Picture>("screenshot", width, height, std::move(pixels));
}

} // namespace engine
