// The demo story: six routes around one summer in a harbour town, laid out so that
// every id the game fixes in its tables (catalogue starts, route ends, story ends,
// gallery backgrounds, chapter lists, story menus) is present in the content.
#pragma once

#include "story_spec.h"

namespace novel::content {

StorySet buildDemoStory();

} // namespace novel::content
