// The sounds of the demo: a short, quiet chord loop for every music id the story uses,
// a short effect for every effect id, and the "gui" menu track, as Ogg Vorbis clips
// under Resources/AudioClips.
#pragma once

#include <vector>

#include "content_writer.h"
#include "story_spec.h"

namespace novel::content {

struct AudioIds {
    std::vector<int> music;
    std::vector<int> effects;
};

AudioIds clipsNamedBy(const StorySet& story);

void writeAudio(const ContentWriter& out, const StorySet& story);

} // namespace novel::content
