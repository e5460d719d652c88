#include "menus/chapter_start.h"

#include "core/chapter_model.h"
#include "core/story_services.h"
#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "menus/story_index.h"
#include "state/pref_access.h"

namespace novel {

void navToGame(engine::Engine& engine, int chapterId, MusicOnStart music)
{
    if (music == MusicOnStart::Reset)
        pref::set<PrefKey::GameMusicPlaying>(0);
    // Asking the controller loads the chapter for play. The record's start position is
    // the chapter catalogue's either way.
    auto* controller = StoryServices::find(engine);
    auto chapter = controller ? controller->getChapterById(chapterId) : StoryIndex::chapter(chapterId);
    if (!chapter)
        engine::DebugLog::log("Menu: no chapter " + std::to_string(chapterId) + " in the story index");
    pref::set<PrefKey::SavedChapterId>(chapterId);
    pref::set<PrefKey::SavedSceneSeriesId>(chapter ? chapter->firstSceneSeriesId : 0);
    pref::set<PrefKey::SavedSceneId>(chapter ? chapter->firstSceneId : 0);
    engine.loadScene("Game_Play");
}

} // namespace novel
