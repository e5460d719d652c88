#pragma once
// The story index as the menus see it: chapter records (their start position comes
// from the chapter catalogue) and chapter titles for the buttons. Read once per
// content folder; a content folder without a readable index yields no records.
#include <memory>
#include <string>

namespace novel {

class ChapterModel;

class StoryIndex {
public:
    // The chapter the index lists under `chapterId`, or null.
    static std::shared_ptr<ChapterModel> chapter(int chapterId);
    // The chapter's title from the index; `fallback` when it has none.
    static std::string chapterTitle(int chapterId, const std::string& fallback);
    // Drops what was read (the content folder changed; between tests).
    static void reset();
};

} // namespace novel
