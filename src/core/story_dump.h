#pragma once
// A readable dump of the story tree, for inspection from the command line and in
// failing tests: one record a line, indented by depth, absent text shown as <absent>.
#include "core/chapter_model.h"
#include "core/game_model.h"

#include <ostream>

namespace novel {

void dumpGame(const GameModel& game, std::ostream& out);
// The chapter's own fields, then its series with every scene and option.
void dumpChapter(const ChapterModel& chapter, std::ostream& out);

} // namespace novel
