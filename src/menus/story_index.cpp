#include "menus/story_index.h"

#include "core/chapter_model.h"
#include "core/game_controller.h"

namespace novel {

std::shared_ptr<ChapterModel> StoryIndex::chapter(engine::Engine& engine, int chapterId)
{
    // The live controller, not a later copy of its object that is about to go.
    GameController* controller = GameController::instance;
    if (!controller || &controller->engine() != &engine)
        controller = GameController::find(engine);
    return controller ? controller->findChapter(chapterId) : nullptr;
}

std::string StoryIndex::chapterTitle(engine::Engine& engine, int chapterId, const std::string& fallback)
{
    auto record = chapter(engine, chapterId);
    if (!record || !record->chapterTitle || record->chapterTitle->empty())
        return fallback;
    return *record->chapterTitle;
}

} // namespace novel
