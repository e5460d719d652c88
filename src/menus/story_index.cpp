/*
 * Looks chapters up through the game's story services and turns a missing service into a null
 * record.
 */
#include "menus/story_index.h"

#include "core/chapter_model.h"
#include "core/story_services.h"

namespace novel {

std::shared_ptr<ChapterModel> StoryIndex::chapter(engine::Engine& engine, int chapterId)
{
    StoryServices* services = StoryServices::find(engine);
    return services ? services->findChapter(chapterId) : nullptr;
}

std::string StoryIndex::chapterTitle(engine::Engine& engine, int chapterId, const std::string& fallback)
{
    auto record = chapter(engine, chapterId);
    // A missing record, an unset title and an empty title all end in the fallback.
    if (!record || !record->chapterTitle || record->chapterTitle->empty())
        return fallback;
    return *record->chapterTitle;
}

} // namespace novel
