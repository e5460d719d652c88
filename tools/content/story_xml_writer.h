// Writes the story index and the chapter files as XML text, every field as a child
// element, in a fixed order so the same story always gives the same bytes.
#pragma once

#include <string>

#include "story_spec.h"

namespace novel::content {

std::string writeStoryIndex(const StorySet& story);
std::string writeChapterFile(const ChapterSpec& chapter);

} // namespace novel::content
