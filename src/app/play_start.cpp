/*
 * Turns a requested start into a scene name, and for a chapter first settles and stores the play
 * position that goes with it.
 */
#include "app/play_start.h"

#include "core/chapter_catalogue.h"
#include "state/play_position.h"

#include <string>

namespace novel {

namespace {
constexpr const char* kPlayScene = "Game_Play";
}

StartScene applyPlayStart(const PlayStart& start, const std::string& firstScene, std::string_view howToGivePosition)
{
    if (start.chapterId == 0)
        return {start.scene.empty() ? firstScene : start.scene, {}};
    int seriesId = start.seriesId, sceneId = start.sceneId;
    // A half-given position counts as none: series 3 with scene 0 takes both numbers from the
    // catalogue.
    if (seriesId == 0 || sceneId == 0) {
        const ChapterCatalogueRow* row = findChapterCatalogueRow(start.chapterId);
        if (!row)
            return {{},
                    "chapter " + std::to_string(start.chapterId) +
                        " has no catalogue start (a locked or unknown chapter): " + std::string(howToGivePosition)};
        seriesId = row->firstSceneSeriesId;
        sceneId = row->firstSceneId;
    }
    // A failed lookup has returned by now, leaving the stored position untouched.
    savePlayPosition({start.chapterId, seriesId, sceneId});
    return {start.scene.empty() ? std::string(kPlayScene) : start.scene, {}};
}

} // namespace novel
