// The demo story: six routes around one summer in a harbour town, read from the story
// files and laid out so that every id the game fixes in its tables (catalogue starts,
// route ends, story ends, gallery backgrounds, chapter lists, story menus) is present
// in the content.
#pragma once

#include <filesystem>

#include "story_plan.h"

namespace novel::content {

// Reads `storyDir`/<route>.txt for every route and prologue.txt; throws StoryTextError
// naming the file and line of the first mistake.
StorySet buildDemoStory(const std::filesystem::path& storyDir);

// The routes in the order of the index, as their files are named (lower case).
const std::vector<std::string_view>& storyFileNames();

} // namespace novel::content
