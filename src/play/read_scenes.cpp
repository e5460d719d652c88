#include "play/read_scenes.h"

#include "state/pref_access.h"

#include <charconv>
#include <optional>
#include <utility>

namespace novel {

namespace {

// A range is bounded by what one chapter can hold, so a damaged text cannot make the
// set huge; a longer run of read scenes is written as several ranges.
constexpr int kLongestRange = 100000;

bool parseInt(std::string_view text, int& out)
{
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// Calls `each` for every piece of `text` between separators.
template<typename Each>
void split(std::string_view text, char separator, Each each)
{
    while (!text.empty()) {
        std::size_t at = text.find(separator);
        each(text.substr(0, at));
        if (at == std::string_view::npos)
            break;
        text.remove_prefix(at + 1);
    }
}

// The set the last play screen ended with, beside the text it stands for. Every chapter
// opens a new play screen, and decoding a whole game's read scenes each time costs more
// than the chapter's own reading; the store's text decides whether the kept set is it.
struct KeptSet {
    std::string text;
    std::map<int, std::set<int>> read;
    std::map<int, std::string> encoded;
};

std::optional<KeptSet>& kept()
{
    static std::optional<KeptSet> value;
    return value;
}

} // namespace

ReadScenes::ReadScenes()
{
    std::string text = pref::get<PrefKey::ReadScenes>();
    if (auto& last = kept(); last && last->text == text) {
        m_read = std::move(last->read);
        m_encoded = std::move(last->encoded);
        last.reset();
        return;
    }
    m_read = decode(text);
    for (const auto& [chapterId, scenes] : m_read)
        m_encoded[chapterId] = encodeChapter(chapterId, scenes);
}

ReadScenes::~ReadScenes() { kept() = KeptSet {join(m_encoded), std::move(m_read), std::move(m_encoded)}; }

bool ReadScenes::isRead(int chapterId, int sceneId) const
{
    auto chapter = m_read.find(chapterId);
    return chapter != m_read.end() && chapter->second.contains(sceneId);
}

bool ReadScenes::markRead(int chapterId, int sceneId)
{
    if (sceneId <= 0)
        return false;
    std::set<int>& scenes = m_read[chapterId];
    if (!scenes.insert(sceneId).second)
        return false;
    m_encoded[chapterId] = encodeChapter(chapterId, scenes);
    pref::set<PrefKey::ReadScenes>(textWith(chapterId));
    return true;
}

const std::string& ReadScenes::textWith(int chapterId)
{
    if (m_splitChapter != chapterId) {
        m_before.clear();
        m_after.clear();
        for (const auto& [id, part] : m_encoded) {
            if (id == chapterId || part.empty())
                continue;
            std::string& side = id < chapterId ? m_before : m_after;
            if (!side.empty())
                side += ';';
            side += part;
        }
        m_splitChapter = chapterId;
    }
    const std::string& part = m_encoded[chapterId];
    // Made in the same buffer every time: it only grows, one scene at a time.
    m_text.clear();
    for (const std::string* piece : {&std::as_const(m_before), &part, &std::as_const(m_after)}) {
        if (piece->empty())
            continue;
        if (!m_text.empty())
            m_text += ';';
        m_text += *piece;
    }
    return m_text;
}

std::map<int, std::set<int>> ReadScenes::decode(std::string_view text)
{
    std::map<int, std::set<int>> out;
    split(text, ';', [&](std::string_view chapterPart) {
        std::size_t colon = chapterPart.find(':');
        int chapterId = 0;
        if (colon == std::string_view::npos || !parseInt(chapterPart.substr(0, colon), chapterId))
            return;
        split(chapterPart.substr(colon + 1), ',', [&](std::string_view range) {
            std::size_t dash = range.find('-');
            int first = 0, last = 0;
            if (dash == std::string_view::npos) {
                if (parseInt(range, first) && first > 0)
                    out[chapterId].insert(first);
                return;
            }
            if (parseInt(range.substr(0, dash), first) && parseInt(range.substr(dash + 1), last) && first > 0 &&
                last >= first && last - first <= kLongestRange)
                for (int id = first; id <= last; ++id)
                    out[chapterId].insert(id);
        });
    });
    return out;
}

std::string ReadScenes::encodeChapter(int chapterId, const std::set<int>& scenes)
{
    std::string out;
    if (scenes.empty())
        return out;
    out += std::to_string(chapterId);
    char separator = ':';
    for (auto it = scenes.begin(); it != scenes.end();) {
        int first = *it, last = first;
        for (++it; it != scenes.end() && *it == last + 1 && last - first < kLongestRange; ++it)
            last = *it;
        out += separator;
        out += std::to_string(first);
        if (last > first) {
            out += '-';
            out += std::to_string(last);
        }
        separator = ',';
    }
    return out;
}

std::string ReadScenes::join(const std::map<int, std::string>& parts)
{
    // Written at every new scene: one allocation for the whole text.
    std::size_t size = 0;
    for (const auto& entry : parts)
        size += entry.second.size() + 1;
    std::string out;
    out.reserve(size);
    for (const auto& [chapterId, part] : parts) {
        if (part.empty())
            continue;
        if (!out.empty())
            out += ';';
        out += part;
    }
    return out;
}

std::string ReadScenes::encode(const std::map<int, std::set<int>>& read)
{
    std::map<int, std::string> parts;
    for (const auto& [chapterId, scenes] : read)
        parts[chapterId] = encodeChapter(chapterId, scenes);
    return join(parts);
}

} // namespace novel
