#pragma once
// Pictures kept as resources of their own (splash art, decorations), outside the
// picture bundle: "Art/splash" is Resources/Art/splash.png.
#include "engine/render/picture_ref.h"

#include <string_view>

namespace engine {

// The picture at a resource path, decoded once and kept; null when the file is missing
// (one log line) or is not a PNG (one log line from the decoder). A path that failed is
// not tried again until the content root changes.
PictureRef loadPictureResource(std::string_view path);

} // namespace engine
