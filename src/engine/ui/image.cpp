/*
 * Swaps an image's picture and reports the picture's name, the colour and the drawn alpha as JSON.
 */
#include "engine/ui/image.h"

#include "engine/core/engine.h"
#include "engine/render/picture.h"

#include <nlohmann/json.hpp>

namespace engine {

void Image::setPicture(PictureRef value)
{
    picture = std::move(value);
    // Assigning the field directly would skip this mark.
    engine().markDirty();
}

void Image::describe(nlohmann::ordered_json& out) const
{
    out["picture"] = picture ? nlohmann::ordered_json(picture->name()) : nlohmann::ordered_json(nullptr);
    out["color"] = {color.r, color.g, color.b, color.a};
    out["alpha"] = drawnAlpha();
}

} // namespace engine
