#include "play/read_scenes.h"

#include "engine/core/debug_log.h"
#include "state/pref_access.h"

#include <optional>
#include <utility>

namespace novel {

namespace {

// The set the last play screen ended with, beside the text it stands for. Every chapter
// opens a new play screen, and decoding a whole game's read scenes each time costs more
// than the chapter's own reading; the store's text decides whether the kept set is it.
struct KeptSet {
    std::string text;
    ReadSceneRanges read;
};

std::optional<KeptSet>& kept()
{
    static std::optional<KeptSet> value;
    return value;
}

} // namespace

ReadScenes::ReadScenes(const ReadSceneRanges::KnowsChapter& knowsChapter)
{
    std::string text = pref::get<PrefKey::ReadScenes>();
    if (auto& last = kept(); last && last->text == text) {
        m_read = std::move(last->read);
        last.reset();
        return;
    }
    auto decoded = ReadSceneRanges::decode(text, knowsChapter);
    m_read = std::move(decoded.ranges);
    if (decoded.dropped > 0)
        engine::DebugLog::log("ReadScenes: left out " + std::to_string(decoded.dropped) +
                              " damaged or out-of-bounds parts of the stored text (the first: \"" +
                              decoded.firstDropped + "\")");
}

ReadScenes::~ReadScenes()
{
    flush();
    kept() = KeptSet {m_read.encode(), std::move(m_read)};
}

bool ReadScenes::markRead(int chapterId, int sceneId)
{
    if (m_read.contains(chapterId, sceneId))
        return false;
    // A batch holds one chapter's marks, so that a write only joins that chapter's part
    // to the others'.
    if (m_unwritten > 0 && chapterId != m_lastMarked)
        flush();
    if (!m_read.insert(chapterId, sceneId))
        return false;
    m_lastMarked = chapterId;
    if (++m_unwritten >= kMarksPerWrite)
        flush();
    return true;
}

void ReadScenes::flush()
{
    if (m_unwritten == 0)
        return;
    pref::set<PrefKey::ReadScenes>(textWith(m_lastMarked));
    m_unwritten = 0;
}

const std::string& ReadScenes::textWith(int chapterId)
{
    if (m_splitChapter != chapterId) {
        m_before.clear();
        m_after.clear();
        std::string part;
        for (const auto& [id, ranges] : m_read.chapters()) {
            if (id == chapterId || ranges.empty())
                continue;
            std::string& side = id < chapterId ? m_before : m_after;
            part = m_read.encodeChapter(id);
            if (!side.empty())
                side += ';';
            side += part;
        }
        m_splitChapter = chapterId;
    }
    const std::string part = m_read.encodeChapter(chapterId);
    // Made in the same buffer every time: it only grows, a few scenes at a time.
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

} // namespace novel
