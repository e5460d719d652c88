/*
 * Looks the chapter up in the catalogue by its id and overwrites its status fields; whether a row
 * exists alone decides the lock.
 */
#include "core/chapter_status.h"

#include "core/chapter_catalogue.h"

namespace novel {

void ChapterStatus::SetStatus(ChapterModel& chapter)
{
    if (const ChapterCatalogueRow* row = findChapterCatalogueRow(chapter.chapterId)) {
        chapter.firstSceneSeriesId = row->firstSceneSeriesId;
        chapter.firstSceneId = row->firstSceneId;
        chapter.returnScene = std::string(row->returnScene);
        chapter.chapterIsLocked = false;
        chapter.isGameStart = row->isGameStart;
    } else {
        // The two start ids are not written here, so they keep their earlier values.
        chapter.returnScene = std::string();
        chapter.chapterIsLocked = true;
        chapter.isGameStart = false;
    }
    chapter.statusIsSet = true;
}

} // namespace novel
