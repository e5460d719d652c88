// The pictures of the demo: every background and portrait the story names, painted from
// layered shapes (no labels: the game's overlay names them), packed into the picture
// bundle; and the menu artwork under Resources/Art.
#pragma once

#include <string_view>
#include <vector>

#include "content_writer.h"
#include "story_plan.h"

namespace novel::content {

struct PictureIds {
    std::vector<int> backgrounds;
    std::vector<int> portraits;
};

// Every picture id the story shows, sorted, without repeats.
PictureIds picturesNamedBy(const StorySet& story);

// Names of the menu pictures written as Resources/Art/<name>.png.
const std::vector<std::string_view>& menuArtNames();

void writePictures(const ContentWriter& out, const StorySet& story);

} // namespace novel::content
