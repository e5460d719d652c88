#pragma once
// ReadScenes: which scenes the player has been shown, kept in the store under
// "ReadScenes" as one compact text, per chapter a list of id ranges:
//   "41:65524-65530,65540;44:1-3"
// Unreadable parts of a damaged text are dropped; the rest still counts.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace novel {

class ReadScenes {
public:
    // Loads the set from the store.
    ReadScenes();
    // Leaves the set for the next one made while the store still holds this text.
    ~ReadScenes();
    ReadScenes(const ReadScenes&) = delete;
    ReadScenes& operator=(const ReadScenes&) = delete;

    bool isRead(int chapterId, int sceneId) const;
    // Records the scene; writes the store only when it is new. True when it was new.
    bool markRead(int chapterId, int sceneId);

    static std::map<int, std::set<int>> decode(std::string_view text);
    static std::string encode(const std::map<int, std::set<int>>& read);

private:
    static std::string encodeChapter(int chapterId, const std::set<int>& scenes);
    static std::string join(const std::map<int, std::string>& parts);
    // The stored text with `chapterId`'s part as it is now.
    const std::string& textWith(int chapterId);

    std::map<int, std::set<int>> m_read;
    // Each chapter's part of the stored text, so marking a scene re-encodes only its
    // own chapter rather than everything read so far.
    std::map<int, std::string> m_encoded;
    // The other chapters' parts, joined, before and after the chapter marked last: a
    // screen marks scene after scene of one chapter, and walking every chapter read so
    // far at each one costs more than the rest of marking it.
    std::optional<int> m_splitChapter;
    std::string m_before;
    std::string m_after;
    std::string m_text;
};

} // namespace novel
