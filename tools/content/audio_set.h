// The sounds of the demo: a looping track of a minute or more for every music id the
// story uses, an effect for every effect id, and the "gui" menu track, as Ogg Vorbis
// clips under Resources/AudioClips (see music.h).
#pragma once

#include <vector>

#include "content_writer.h"
#include "story_plan.h"

namespace novel::content {

struct AudioIds {
    std::vector<int> music;
    std::vector<int> effects;
};

AudioIds clipsNamedBy(const StorySet& story);

void writeAudio(const ContentWriter& out, const StorySet& story);

} // namespace novel::content
