// Writes the story index and the chapter files as XML text, every field as a child
// element, in a fixed order so the same story always gives the same bytes.
#pragma once

#include <string>

#include "story_plan.h"

namespace novel::content {

std::string writeStoryIndex(const StorySet& story);
std::string writeChapterFile(const ChapterPlan& chapter);

} // namespace novel::content
