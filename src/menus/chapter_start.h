#pragma once
// Starting a chapter from a menu: the chapter's id and its first series and scene are
// stored as the position to play from, then the play screen opens.
namespace engine {
class Engine;
}

namespace novel {

enum class MusicOnStart { Keep, Reset };

// Reset writes "GameMusicPlaying" = 0 first, so that play does not continue an earlier
// track (the route menus); Keep leaves it (the season screen's prologue).
void navToGame(engine::Engine& engine, int chapterId, MusicOnStart music);

} // namespace novel
