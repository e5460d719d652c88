/*
 * Gives a sprite its picture, its bounds in world units and its JSON description; a new picture
 * marks the engine dirty so that the change gets drawn.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/core/engine.h"
#include "engine/render/picture.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

void SpriteRenderer::setPicture(PictureRef picture)
{
    m_picture = std::move(picture);
    engine().markDirty();
}

Bounds SpriteRenderer::bounds() const
{
    Vec3 center = transform().position();
    if (!m_picture)
        return {center, {}};
    Vec3 s = transform().lossyScale();
    // A picture of 200 by 50 pixels at scale (-2, 1) measures 4 by 0.5 units; abs keeps a mirrored
    // sprite's size positive.
    return {
        center,
        {std::abs(m_picture->width() / pixelsPerUnit * s.x), std::abs(m_picture->height() / pixelsPerUnit * s.y), 0}};
}

void SpriteRenderer::describe(nlohmann::ordered_json& out) const
{
    out["picture"] = m_picture ? nlohmann::ordered_json(m_picture->name()) : nlohmann::ordered_json(nullptr);
    out["color"] = {color.r, color.g, color.b, color.a};
    out["alpha"] = color.a;
}

} // namespace engine
