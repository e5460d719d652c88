#pragma once
// A picture (or a plain colour block when it has none) filling its rectangle.
#include "engine/render/picture_ref.h"
#include "engine/ui/graphic.h"

#include <string>

namespace engine {

class Image : public CloneableComponent<Image, Graphic> {
public:
    PictureRef picture;
    bool preserveAspect = false;
    // Drawn with this rotation (degrees) about its centre; taps ignore it.
    float rotation = 0;

    void setPicture(PictureRef value);
    void describe(nlohmann::ordered_json& out) const override;
};

} // namespace engine
