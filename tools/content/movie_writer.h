// The intro movie: four seconds of lanterns rising over the bay with the game's title,
// drawn frame by frame and encoded as VP8 in WebM with a Vorbis soundtrack
// (StreamingAssets/intro.webm).
#pragma once

#include "content_writer.h"

namespace novel::content {

void writeIntroMovie(const ContentWriter& out);

} // namespace novel::content
