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
// The night the sky fell: a meteor shower over the hill.
void paintStarfall(Canvas& c);

} // namespace novel::content
