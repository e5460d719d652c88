#include "menus/chapter_start.h"

#include "core/chapter_model.h"
#include "core/story_services.h"
#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "menus/story_index.h"
#include "state/play_position.h"
#include "state/pref_access.h"

namespace novel {

void navToGame(engine::Engine& engine, int chapterId, MusicOnStart music)
{
    auto* controller = StoryServices::find(engine);
    if (controller && controller->lacksChapter(chapterId)) {
        // Back to this menu from the coming-soon screen; the saved position stays.
        controller->showUnlistedChapter(chapterId, engine.sceneName());
        return;
    }
    if (music == MusicOnStart::Reset)
        pref::set<PrefKey::GameMusicPlaying>(0);
    // Asking the controller loads the chapter for play. The record's start position is
    // the chapter catalogue's either way.
    auto chapter = controller ? controller->getChapterById(chapterId) : StoryIndex::chapter(engine, chapterId);
    if (!chapter)
        engine::DebugLog::log("Menu: no chapter " + std::to_string(chapterId) + " in the story index");
    savePlayPosition({chapterId, chapter ? chapter->firstSceneSeriesId : 0, chapter ? chapter->firstSceneId : 0});
    engine.loadScene("Game_Play");
}

} // namespace novel
