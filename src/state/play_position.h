#pragma once
// The position play resumes from: chapter, scene series and scene. The three keys are
// written together, so a game stopped at any moment leaves either the old position or
// the new one, never a chapter of one with a scene of the other.
#include <vector>

namespace novel {

struct PlayPosition {
    int chapterId = 0;
    int sceneSeriesId = 0;
    int sceneId = 0;

    bool operator==(const PlayPosition&) const = default;
};

// False when the store is not saving (the position is still held for this run).
bool savePlayPosition(const PlayPosition& position);

// What a loaded save stores for the play screen to start from: the position, the game
// points (values, chapters, story) and the music playing, in one transaction.
struct LoadedPlay {
    PlayPosition position;
    std::vector<int> points, pointChapters;
    int pointStory = 0;
    int musicId = 0;
};
bool storeLoadedPlay(const LoadedPlay& play);
PlayPosition savedPlayPosition();

} // namespace novel
