#pragma once
// GamePointManager: the game points of one story, up to 50 awards, each tagged with
// the chapter it was earned in, kept in the preference store under "GamePoints",
// "GamePointsChapters" (integer arrays, written together) and "GamePointsStoryId".
#include "state/pref_catalogue.h"

#include <vector>

namespace novel {

class GamePointManager {
public:
    // Award slots: the length of the stored arrays.
    static constexpr int arrayPointLength = prefCatalogueRow(PrefKey::GamePoints).defaultValue.arraySize;

    // Loads the arrays and the story id from the store.
    GamePointManager();

    void AddPoints(int points, int currentChapterId, int currentStoryId);
    int totalPoints() const;
    int getLastChapter() const;
    void stripForwardOfChapterId(int chapterId);
    void wipeAllPoints();

    std::vector<int> gamePoints;
    std::vector<int> gamePointsChapterIDs;
    int storyId = 0;
};

} // namespace novel
