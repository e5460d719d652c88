// The places of the demo town painted from layered shapes: sky by time of day and
// weather, far hills, sea, buildings, and the light that falls on them. Nothing here
// writes text: an author tells pictures apart with the game's picture-name overlay.
#pragma once

#include <string>
#include <string_view>

#include "canvas.h"

namespace novel::content {

// A town place by its background id (1001..1013); any other id gets a quiet dusk sky.
void paintPlace(Canvas& c, int id);
// What a reader would call the place paintPlace(id) shows ("The harbour in the morning").
std::string placeName(int id);
// A gallery picture: two people seen from behind in a route's own scene (`key` is the
// gallery key the picture unlocks, e.g. "SoreiRow1Col2"), varied by `id`.
void paintGallery(Canvas& c, int id, std::string_view key);
// What a reader would call the gallery picture paintGallery paints for `key`.
std::string galleryName(std::string_view key);
// The night the sky fell: a meteor shower over the hill.
void paintStarfall(Canvas& c);

} // namespace novel::content
