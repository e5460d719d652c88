#pragma once
// ReadSceneRanges: the scenes a player has been shown, per chapter a sorted list of id
// ranges, and its stored text ("ReadScenes"): "41:65524-65530,65540;44:1-3".
//
// A range costs the same however many scenes it covers, so what the set costs follows
// the ranges a reading makes, never the ids a text names. A text read from the store (or
// brought by a cloud download) is read within bounds: chapters the story holds, scene
// ids from 1 to kHighestSceneId, and at most kMostRanges ranges in all; the rest is
// dropped and counted.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace novel {

struct SceneRange {
    int first = 0;
    int last = 0;
    bool operator==(const SceneRange&) const = default;
};

class ReadSceneRanges {
public:
    // More ranges than a story of any size makes; a text with more is damaged.
    static constexpr std::size_t kMostRanges = 16384;
    static constexpr int kHighestSceneId = 2147483646; // so that last + 1 never overflows

    using Ranges = std::vector<SceneRange>; // sorted; neither overlapping nor touching
    using KnowsChapter = std::function<bool(int chapterId)>;

    struct Decoded;
    // Reads `text`; `knowsChapter` (when given) says which chapter ids the story holds.
    static Decoded decode(std::string_view text, const KnowsChapter& knowsChapter = {});

    bool contains(int chapterId, int sceneId) const;
    // Adds the scene; false when it was there already or is out of bounds (or the set
    // holds kMostRanges ranges and the scene would start another).
    bool insert(int chapterId, int sceneId);

    // The stored text, chapters in id order.
    std::string encode() const;
    // One chapter's part of the text ("41:1-3,7"), empty when it has none.
    std::string encodeChapter(int chapterId) const;

    const std::map<int, Ranges>& chapters() const { return m_chapters; }
    std::size_t rangeCount() const { return m_rangeCount; }
    bool operator==(const ReadSceneRanges& other) const { return m_chapters == other.m_chapters; }

private:
    static void appendChapter(std::string& out, int chapterId, const Ranges& ranges);

    std::map<int, Ranges> m_chapters;
    std::size_t m_rangeCount = 0;
};

struct ReadSceneRanges::Decoded {
    ReadSceneRanges ranges;
    // Pieces of the text left out (unreadable, out of bounds, past the cap), and the
    // first of them as it stood, for the log.
    std::size_t dropped = 0;
    std::string firstDropped;
};

} // namespace novel
