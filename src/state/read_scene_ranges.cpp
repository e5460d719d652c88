/*
 * Keeps the shown scenes as sorted ranges per chapter and converts them to and from text. Decoding
 * splits the text into chapters and ranges, drops and counts what it cannot accept, then sorts and
 * merges the rest, so a text in any order ends in the same form that insert maintains. The binary
 * searches in contains and insert depend on that form: sorted, with a gap of at least one id
 * between ranges. m_rangeCount has to follow each change to the ranges, since insert tests the cap
 * against it.
 */
#include "state/read_scene_ranges.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

namespace novel {

namespace {

bool parseInt(std::string_view text, int& out)
{
    // The end check refuses trailing characters: "12x" parses as 12 but stops early, so it fails.
    // A number too large for int fails too.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// Calls `each` for every piece of `text` between separators.
template<typename Each>
void split(std::string_view text, char separator, Each each)
{
    // Empty text gives no piece and a trailing separator adds none, but "1,,2" yields an empty
    // middle piece, which then fails to parse.
    while (!text.empty()) {
        std::size_t at = text.find(separator);
        each(text.substr(0, at));
        if (at == std::string_view::npos)
            break;
        text.remove_prefix(at + 1);
    }
}

bool inBounds(int id) { return id >= 1 && id <= ReadSceneRanges::kHighestSceneId; }

// "7" or "3-9", within bounds and in order.
bool parseRange(std::string_view text, SceneRange& out)
{
    // The first dash splits the text, so "-5" has an empty left side and is refused rather than
    // read as a negative id.
    std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        if (!parseInt(text, out.first))
            return false;
        out.last = out.first;
    } else if (!parseInt(text.substr(0, dash), out.first) || !parseInt(text.substr(dash + 1), out.last)) {
        return false;
    }
    return inBounds(out.first) && inBounds(out.last) && out.first <= out.last;
}

void appendInt(std::string& out, int value)
{
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

} // namespace

ReadSceneRanges::Decoded ReadSceneRanges::decode(std::string_view text, const KnowsChapter& knowsChapter)
{
    Decoded out;
    // Counts each refused piece but keeps only the first 80 characters of the first one. A refused
    // chapter part counts once, however many ranges it holds.
    auto drop = [&out](std::string_view piece) {
        if (out.dropped++ == 0)
            out.firstDropped = std::string(piece.substr(0, 80));
    };
    // Each chapter id is asked about once, however often the text names it.
    std::unordered_map<int, bool> known;
    auto chapterKnown = [&](int chapterId) {
        if (chapterId <= 0)
            return false;
        if (!knowsChapter)
            return true;
        auto [at, added] = known.try_emplace(chapterId, false);
        if (added)
            at->second = knowsChapter(chapterId);
        return at->second;
    };

    std::map<int, Ranges> pieces;
    std::size_t kept = 0;
    split(text, ';', [&](std::string_view chapterPart) {
        std::size_t colon = chapterPart.find(':');
        int chapterId = 0;
        if (colon == std::string_view::npos || !parseInt(chapterPart.substr(0, colon), chapterId) ||
            !chapterKnown(chapterId))
            return drop(chapterPart);
        split(chapterPart.substr(colon + 1), ',', [&](std::string_view rangeText) {
            SceneRange range;
            // The cap counts pieces before merging, so it also limits how much is collected and
            // sorted.
            if (kept >= kMostRanges || !parseRange(rangeText, range))
                return drop(rangeText);
            // A chapter named twice collects into one list: "41:1-3;41:4" ends as 41:1-4.
            pieces[chapterId].push_back(range);
            ++kept;
        });
    });

    // In order, with overlapping and touching pieces made one.
    for (auto& [chapterId, ranges] : pieces) {
        // Merging looks only at the last merged range, so the pieces must be in order of their
        // first id.
        std::sort(ranges.begin(), ranges.end(),
                  [](const SceneRange& a, const SceneRange& b) { return a.first < b.first; });
        Ranges merged;
        for (const SceneRange& range : ranges) {
            // The + 1 joins touching ranges: 1-3 and 4-6 become 1-6. The larger end is kept
            // because a later piece may lie inside an earlier one, as 2-3 does in 1-9.
            if (!merged.empty() && range.first <= merged.back().last + 1)
                merged.back().last = std::max(merged.back().last, range.last);
            else
                merged.push_back(range);
        }
        out.ranges.m_rangeCount += merged.size();
        out.ranges.m_chapters.emplace(chapterId, std::move(merged));
    }
    return out;
}

bool ReadSceneRanges::contains(int chapterId, int sceneId) const
{
    auto chapter = m_chapters.find(chapterId);
    if (chapter == m_chapters.end())
        return false;
    const Ranges& ranges = chapter->second;
    // Finds the first range starting after the scene, so only the one before it can hold the
    // scene. With 1-3 and 7-9, scene 5 finds 7-9, and 1-3 ends too early.
    auto after = std::upper_bound(ranges.begin(), ranges.end(), sceneId,
                                  [](int id, const SceneRange& range) { return id < range.first; });
    return after != ranges.begin() && std::prev(after)->last >= sceneId;
}

bool ReadSceneRanges::insert(int chapterId, int sceneId)
{
    if (chapterId <= 0 || !inBounds(sceneId))
        return false;
    // Creates an empty list for a new chapter; the path that refuses a new range removes it again.
    Ranges& ranges = m_chapters[chapterId];
    // The first range that starts after the scene; a reading in order lands at the end.
    auto after = std::upper_bound(ranges.begin(), ranges.end(), sceneId,
                                  [](int id, const SceneRange& range) { return id < range.first; });
    const bool joinsNext = after != ranges.end() && after->first == sceneId + 1;
    if (after != ranges.begin()) {
        auto before = std::prev(after);
        if (before->last >= sceneId)
            return false;
        // The scene extends the range before it and may close the gap to the next: adding 4 to 1-3
        // and 5-8 leaves 1-8 and one range fewer.
        if (before->last + 1 == sceneId) {
            before->last = joinsNext ? after->last : sceneId;
            if (joinsNext) {
                ranges.erase(after);
                --m_rangeCount;
            }
            return true;
        }
    }
    if (joinsNext) {
        after->first = sceneId;
        return true;
    }
    // Tested only here because the joins above add no range, so a full set can still grow its
    // existing ones.
    if (m_rangeCount >= kMostRanges) {
        if (ranges.empty())
            m_chapters.erase(chapterId);
        return false;
    }
    ranges.insert(after, SceneRange {sceneId, sceneId});
    ++m_rangeCount;
    return true;
}

void ReadSceneRanges::appendChapter(std::string& out, int chapterId, const Ranges& ranges)
{
    if (ranges.empty())
        return;
    if (!out.empty())
        out += ';';
    appendInt(out, chapterId);
    char separator = ':';
    for (const SceneRange& range : ranges) {
        out += separator;
        appendInt(out, range.first);
        // A single scene is written without a dash: 7-7 becomes "7", which parseRange reads back
        // as 7-7.
        if (range.last > range.first) {
            out += '-';
            appendInt(out, range.last);
        }
        separator = ',';
    }
}

std::string ReadSceneRanges::encode() const
{
    std::string out;
    for (const auto& [chapterId, ranges] : m_chapters)
        appendChapter(out, chapterId, ranges);
    return out;
}

std::string ReadSceneRanges::encodeChapter(int chapterId) const
{
    std::string out;
    if (auto chapter = m_chapters.find(chapterId); chapter != m_chapters.end())
        appendChapter(out, chapterId, chapter->second);
    return out;
}

} // namespace novel
