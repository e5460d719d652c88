/*
 * Converts between screen and canvas coordinates with one uniform factor, derived from the screen
 * size and the active reference resolution and cached until an input changes.
 */
#include "engine/ui/canvas.h"

#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool Canvas::tall() const
{
    Vec2 screen = engine().screenSize();
    // A square screen is not tall.
    return tallReferenceResolution.x > 0 && tallReferenceResolution.y > 0 && screen.y > screen.x;
}

Vec2 Canvas::activeReference() const { return tall() ? tallReferenceResolution : referenceResolution; }

float Canvas::scaleFactor() const
{
    Vec2 screen = engine().screenSize();
    Vec2 reference = activeReference();
    // A stored factor of 0 is never a hit; anything new the factor depends on must be compared
    // here too.
    if (m_scale.factor != 0 && m_scale.screen == screen && m_scale.reference == reference &&
        m_scale.keepReferenceInView == keepReferenceInView && m_scale.matchWidthOrHeight == matchWidthOrHeight)
        return m_scale.factor;
    float byWidth = std::log2(screen.x / reference.x);
    float byHeight = std::log2(screen.y / reference.y);
    // Blending logarithms balances opposite ratios: 2 and 0.5 at match 0.5 give 1, not 1.25. The
    // smaller ratio keeps the whole reference visible.
    float factor = keepReferenceInView ? std::exp2(std::min(byWidth, byHeight))
                                       : std::exp2(lerp(byWidth, byHeight, clamp01(matchWidthOrHeight)));
    m_scale = {screen, reference, keepReferenceInView, matchWidthOrHeight, factor};
    return factor;
}

Vec2 Canvas::size() const
{
    Vec2 screen = engine().screenSize();
    float s = scaleFactor();
    return {screen.x / s, screen.y / s};
}

Vec2 Canvas::screenToCanvas(Vec2 screen) const
{
    float s = scaleFactor();
    // Scaling alone suffices because both spaces share their origin and axis directions.
    return {screen.x / s, screen.y / s};
}

Vec2 Canvas::canvasToScreen(Vec2 point) const
{
    float s = scaleFactor();
    return {point.x * s, point.y * s};
}

} // namespace engine
