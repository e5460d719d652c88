#pragma once
// Rollback: the lines shown in this chapter, stepped back and forward again. A line
// stepped back to is staged as it was (pictures and music included); a choice stepped
// back to is offered again with its points undone. The log's rows (one over each entry
// of a remembered line) roll back to their line when tapped.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <vector>

namespace engine {
class Object;
}

namespace novel {

class Game_PlayController;
class GamePointManager;

class Rollback {
public:
    explicit Rollback(Game_PlayController& play) : m_play(play) {}

    static constexpr int kShownLineLimit = 200;

    // Lines stepped back from the newest; 0 while reading on.
    int depth() const { return m_depth; }
    void clear();
    // The line now on screen, remembered as the newest.
    void record();
    void stepBack();
    void stepForward();
    // Auto forward or fast forward going on from a line stepped back to: the next line,
    // with both kept as they are (a step of the reader's own turns them off).
    void readOn();
    void rollBackTo(int index);
    // The line of `sceneId` wrote the log's newest entry.
    void noteLogEntry(int sceneId);
    // A choice is being made on the newest line: the road taken before it is dropped
    // (with its points, when the choice was made again after stepping back), and the
    // points as they are now are kept for stepping back to it later.
    void beforeChoice(GamePointManager& points);
    void fillLogRows();

    // What a save keeps: the lines shown before the one on screen ("lines"), and how
    // many of the log's entries came before it ("logBefore"), given the log's size now.
    nlohmann::json savedState(std::size_t logSize) const;
    // Takes back what savedState gave, for a log that now holds `logSize` entries (the
    // line on screen is recorded again when it is shown). Fields out of place are dropped.
    void restoreState(const nlohmann::json& saved, std::size_t logSize);

private:
    // One line as it was on screen, for stepping back to it.
    struct ShownLine {
        int chapterId = 0, seriesId = 0, sceneId = 0;
        int backgroundId = 0, actorLeft = 0, actorRight = 0, actorCenter = 0, musicId = 0;
        long logSerial = -1; // which log entry it wrote (see m_logEntriesWritten)
        // A choice was made after this line; the points as they were before it.
        bool choiceFollowed = false;
        std::vector<int> pointsBefore, pointChaptersBefore;
        int pointStoryBefore = 0;
    };

    struct Points {
        std::vector<int> points, chapters;
        int story = 0;
    };

    void showShownLine(std::size_t index);
    // The points as they were when the line at `index` was on screen, in play and in
    // the store: a choice stepped back over gives its points back, so that a game left
    // there and resumed does not count them twice; stepping forward over it again
    // restores them.
    void showPointsOf(std::size_t index);

    Game_PlayController& m_play;
    std::vector<ShownLine> m_shownLines;
    int m_depth = 0;
    engine::Object* m_logRows = nullptr; // one tappable row per shown line in the log
    long m_logEntriesWritten = 0;        // every entry the log was given in this visit
    long m_lastLogSerial = -1;
    int m_lastLogSceneId = 0;
    std::optional<Points> m_newestPoints; // while stepped back: the points at the newest line
};

} // namespace novel
