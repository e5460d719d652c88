/*
 * Keeps point awards in two parallel arrays, where a chapter id of 0 marks a free slot. The
 * constructor loads them, and AddPoints wipes or trims them to suit the present story and chapter
 * before it fills the first free slot. The strip and wipe steps change memory only; the arrays
 * reach the store when AddPoints writes an award.
 */
#include "play/game_point_manager.h"

#include "engine/core/debug_log.h"
#include "state/pref_access.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace novel {

GamePointManager::GamePointManager()
{
    gamePoints = pref::getArray<PrefKey::GamePoints>();
    gamePointsChapterIDs = pref::getArray<PrefKey::GamePointsChapters>();
    storyId = pref::get<PrefKey::GamePointsStoryId>();
    // A stored pair of arrays that disagree in length (a damaged store) is read as
    // far as both go, so every award keeps its chapter.
    std::size_t common = std::min(gamePoints.size(), gamePointsChapterIDs.size());
    gamePoints.resize(common);
    gamePointsChapterIDs.resize(common);
}

void GamePointManager::AddPoints(int points, int currentChapterId, int currentStoryId)
{
    engine::DebugLog::logParts("Point to award: ", std::to_string(points));
    engine::DebugLog::logParts("Point award for chapterid: ", std::to_string(currentChapterId));
    // Points of another story must not count towards this one, so a changed id empties the slots
    // first.
    if (currentStoryId != storyId) {
        storyId = currentStoryId;
        pref::set<PrefKey::GamePointsStoryId>(storyId);
        wipeAllPoints();
    }
    // Going back to an earlier chapter drops what was earned from there on: with chapters 3, 5 and
    // 7 held, an award for 5 clears 5 and 7 and takes the second slot. An award for the last
    // chapter itself strips nothing and adds to it.
    if (currentChapterId < getLastChapter())
        stripForwardOfChapterId(currentChapterId);
    for (std::size_t i = 0; i < gamePointsChapterIDs.size(); ++i) {
        if (gamePointsChapterIDs[i] != 0)
            continue;
        engine::DebugLog::log("Points successfully awarded");
        gamePoints[i] = points;
        gamePointsChapterIDs[i] = currentChapterId;
        pref::setArray<PrefKey::GamePoints>(gamePoints);
        pref::setArray<PrefKey::GamePointsChapters>(gamePointsChapterIDs);
        break;
    }
    if (engine::DebugLog::listening())
        engine::DebugLog::logParts("Points: ", std::to_string(totalPoints()));
    engine::DebugLog::logParts("Point Length: ", std::to_string(gamePoints.size()));
}

int GamePointManager::totalPoints() const { return std::accumulate(gamePoints.begin(), gamePoints.end(), 0); }

int GamePointManager::getLastChapter() const
{
    int last = 0;
    for (int id : gamePointsChapterIDs)
        last = std::max(last, id);
    return last;
}

void GamePointManager::stripForwardOfChapterId(int chapterId)
{
    engine::DebugLog::logParts("Strip forward of chapterid: ", std::to_string(chapterId));
    for (std::size_t i = 0; i < gamePointsChapterIDs.size(); ++i) {
        if (gamePointsChapterIDs[i] >= chapterId) {
            gamePoints[i] = 0;
            gamePointsChapterIDs[i] = 0;
        }
    }
}

void GamePointManager::wipeAllPoints()
{
    engine::DebugLog::log("Stripping all points");
    // Assigning also restores the full slot count after a load that left the arrays shorter.
    gamePoints.assign(arrayPointLength, 0);
    gamePointsChapterIDs.assign(arrayPointLength, 0);
}

} // namespace novel
