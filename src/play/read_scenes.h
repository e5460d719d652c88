#pragma once
// ReadScenes: which scenes the player has been shown, kept in the store under
// "ReadScenes" as per chapter a list of id ranges (ReadSceneRanges):
//   "41:65524-65530,65540;44:1-3"
// The stored text is read within the story's bounds; what falls outside (a damaged
// text, or one a cloud copy brought from another story) is dropped with a log line and
// the rest still counts.
#include "state/read_scene_ranges.h"

#include <string>

namespace novel {

class ReadScenes {
public:
    // Marks are written to the store this many at a time (and all that are left when the
    // set is flushed or ends): a scene's own position is already written at every scene.
    static constexpr int kMarksPerWrite = 16;

    // Loads the set from the store; `knowsChapter` (when given) says which chapters the
    // story holds.
    explicit ReadScenes(const ReadSceneRanges::KnowsChapter& knowsChapter = {});
    // Writes what is left and leaves the set for the next one made while the store
    // still holds its text.
    ~ReadScenes();
    ReadScenes(const ReadScenes&) = delete;
    ReadScenes& operator=(const ReadScenes&) = delete;

    bool isRead(int chapterId, int sceneId) const { return m_read.contains(chapterId, sceneId); }
    // Records the scene; true when it was new. The store is written in batches.
    bool markRead(int chapterId, int sceneId);
    // Writes the marks not written yet.
    void flush();

    const ReadSceneRanges& ranges() const { return m_read; }

private:
    // The stored text with `chapterId`'s part as it is now.
    const std::string& textWith(int chapterId);

    ReadSceneRanges m_read;
    int m_unwritten = 0;
    int m_lastMarked = 0; // the chapter of the marks not written yet
    // The other chapters' parts, joined, before and after the chapter marked last: a
    // screen marks scene after scene of one chapter, and walking every chapter read so
    // far at each write would cost more than the rest of marking it.
    int m_splitChapter = 0;
    std::string m_before;
    std::string m_after;
    std::string m_text;
};

} // namespace novel
