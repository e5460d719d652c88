#pragma once
// The story index as the menus see it: chapter records (their start position comes
// from the chapter catalogue) and chapter titles for the buttons. The menus ask the
// game's one loader, so the index is read once for the whole game, and a loader that
// could not be built is tried again on the next question.
#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace novel {

class ChapterModel;

class StoryIndex {
public:
    // The chapter the index lists under `chapterId`, or null (also when the game has
    // no controller, or its index cannot be read).
    static std::shared_ptr<ChapterModel> chapter(engine::Engine& engine, int chapterId);
    // The chapter's title from the index; `fallback` when it has none.
    static std::string chapterTitle(engine::Engine& engine, int chapterId, const std::string& fallback);
};

} // namespace novel
