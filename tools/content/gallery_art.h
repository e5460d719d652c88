// The gallery pictures: one composition for each moment of a route that the story
// shows full screen (`@picture`) and the gallery keeps. Each is painted from the shared
// layers in its own light and framing; the subject sits in the upper two thirds, clear
// of the dialogue box that covers the lower third in play.
#pragma once

#include <string>

#include "canvas.h"

namespace novel::content {

// Paints gallery picture `id`; false when no picture has that id (the canvas is left).
bool paintGallery(Canvas& c, int id);
// What a reader would call gallery picture `id` ("The lamp room over the bay"); empty
// for an id that is no gallery picture.
std::string galleryName(int id);

} // namespace novel::content
