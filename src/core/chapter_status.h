#pragma once
// ChapterStatus: applies the chapter catalogue to a chapter record read from the index.
#include "core/chapter_model.h"

namespace novel {

class ChapterStatus {
public:
    // Released chapters get their start position and return menu and stay unlocked;
    // any other chapter is locked with an empty return menu.
    static void SetStatus(ChapterModel& chapter);
};

} // namespace novel
