#include "menus/chapter_start.h"

#include "core/chapter_model.h"
#include "core/story_services.h"
#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "menus/story_index.h"

namespace novel {

void navToGame(engine::Engine& engine, int chapterId, MusicOnStart music)
{
    if (music == MusicOnStart::Reset)
        engine::Prefs::setInt("GameMusicPlaying", 0);
    // Asking the controller loads the chapter for play. The record's start position is
    // the chapter catalogue's either way.
    auto* controller = StoryServices::find(engine);
    auto chapter = controller ? controller->getChapterById(chapterId) : StoryIndex::chapter(chapterId);
    if (!chapter)
        engine::DebugLog::log("Menu: no chapter " + std::to_string(chapterId) + " in the story index");
    engine::Prefs::setInt("SavedChapterId", chapterId);
    engine::Prefs::setInt("SavedSceneSeriesId", chapter ? chapter->firstSceneSeriesId : 0);
    engine::Prefs::setInt("SavedSceneId", chapter ? chapter->firstSceneId : 0);
    engine.loadScene("Game_Play");
}

} // namespace novel
