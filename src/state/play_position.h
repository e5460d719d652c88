#pragma once
// The position play resumes from: chapter, scene series and scene. The three keys are
// written together, so a game stopped at any moment leaves either the old position or
// the new one, never a chapter of one with a scene of the other.
namespace novel {

struct PlayPosition {
    int chapterId = 0;
    int sceneSeriesId = 0;
    int sceneId = 0;

    bool operator==(const PlayPosition&) const = default;
};

// False when the store is not saving (the position is still held for this run).
bool savePlayPosition(const PlayPosition& position);
PlayPosition savedPlayPosition();

} // namespace novel
