#include "app/play_start.h"

#include "core/chapter_catalogue.h"
#include "engine/prefs/prefs.h"
#include "state/pref_catalogue.h"

#include <string>

namespace novel {

namespace {
constexpr const char* kPlayScene = "Game_Play";
}

StartScene applyPlayStart(const PlayStart& start, const std::string& firstScene)
{
    if (start.chapterId == 0)
        return {start.scene.empty() ? firstScene : start.scene, {}};
    int seriesId = start.seriesId, sceneId = start.sceneId;
    if (seriesId == 0 || sceneId == 0) {
        const ChapterCatalogueRow* row = findChapterCatalogueRow(start.chapterId);
        if (!row)
            return {{}, "chapter " + std::to_string(start.chapterId) +
                            " has no catalogue start (a locked or unknown chapter): give --series and --scene"};
        seriesId = row->firstSceneSeriesId;
        sceneId = row->firstSceneId;
    }
    auto key = [](PrefKey k) { return std::string(prefKey(k)); };
    engine::Prefs::setInt(key(PrefKey::SavedChapterId), start.chapterId);
    engine::Prefs::setInt(key(PrefKey::SavedSceneSeriesId), seriesId);
    engine::Prefs::setInt(key(PrefKey::SavedSceneId), sceneId);
    return {start.scene.empty() ? std::string(kPlayScene) : start.scene, {}};
}

} // namespace novel
