// Index:
//   Markup             tags, field text, comments and skipped elements in the raw text
//   ChapterTextReader  the root, series containers, series, scenes and options
//   readChapterText
//
// Every test here errs towards giving up: whatever the parser would read otherwise than
// this reader (a name with a character beyond the plain ones, an attribute, a NUL where
// the parser would stop, a comment where a record would be) is left to the document
// reader, which then gives the same result it always did.
#include "core/chapter_text_reader.h"

#include "core/chapter_records.h"

#include "engine/core/debug_log.h"

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace novel {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
// The parser takes more in names (':' and any byte beyond ASCII); a name with them ends
// early here and is then not followed by what a tag needs, so the file is given up on.
bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// The first byte in [at, end) after which text is not plain: '<', '&', '\r' or NUL;
// `end` when there is none.
const char* findTextStop(const char* at, const char* end)
{
#if defined(__SSE2__)
    const __m128i lessThan = _mm_set1_epi8('<');
    const __m128i ampersand = _mm_set1_epi8('&');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i nul = _mm_setzero_si128();
    for (; end - at >= 16; at += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i markup = _mm_or_si128(_mm_cmpeq_epi8(chunk, lessThan), _mm_cmpeq_epi8(chunk, ampersand));
        const __m128i stops =
            _mm_or_si128(markup, _mm_or_si128(_mm_cmpeq_epi8(chunk, carriageReturn), _mm_cmpeq_epi8(chunk, nul)));
        if (const int mask = _mm_movemask_epi8(stops))
            return at + std::countr_zero(static_cast<unsigned>(mask));
    }
#endif
    for (; at < end; ++at)
        if (*at == '<' || *at == '&' || *at == '\r' || *at == '\0')
            return at;
    return end;
}

// The predefined entity at `at` (which is '&'): its character and length; 0 for anything
// else (character references included).
std::size_t predefinedEntity(const char* at, const char* end, char& character)
{
    static constexpr struct {
        std::string_view text;
        char character;
    } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& entity : kEntities)
        if (static_cast<std::size_t>(end - at) >= entity.text.size() &&
            std::memcmp(at, entity.text.data(), entity.text.size()) == 0) {
            character = entity.character;
            return entity.text.size();
        }
    return 0;
}

class Markup {
public:
    explicit Markup(std::string_view text) : m_at(text.data()), m_end(text.data() + text.size()) {}

    bool atEnd() const { return m_at == m_end; }
    void skipSpace()
    {
        while (m_at < m_end && isSpace(*m_at))
            ++m_at;
    }
    bool lookingAt(std::string_view prefix) const
    {
        return static_cast<std::size_t>(m_end - m_at) >= prefix.size() &&
            std::memcmp(m_at, prefix.data(), prefix.size()) == 0;
    }
    bool atOpenTag() const { return m_end - m_at >= 2 && m_at[0] == '<' && isNameStart(m_at[1]); }
    bool atCloseTag() const { return m_end - m_at >= 2 && m_at[0] == '<' && m_at[1] == '/'; }
    bool atComment() const { return lookingAt("<!--"); }

    // "<?xml ...?>" at the very start; the parser reads it as a declaration and keeps
    // nothing of it.
    bool skipDeclaration()
    {
        if (!lookingAt("<?xml") || m_end - m_at < 6 || !isSpace(m_at[5]))
            return true;
        return skipPast(m_at + 5, "?>");
    }
    bool skipComment() { return skipPast(m_at + 4, "-->"); }

    // "<name>" or "<name/>", white space allowed before '>' and '/'; false for anything
    // else (attributes among it). The cursor stands on '<' followed by a name start.
    bool openTag(std::string_view& name, bool& empty)
    {
        const char* start = m_at + 1;
        const char* p = start;
        while (p < m_end && isNameChar(*p))
            ++p;
        name = std::string_view(start, static_cast<std::size_t>(p - start));
        while (p < m_end && isSpace(*p))
            ++p;
        if (p < m_end && *p == '>') {
            empty = false;
            m_at = p + 1;
            return true;
        }
        if (m_end - p >= 2 && p[0] == '/' && p[1] == '>') {
            empty = true;
            m_at = p + 2;
            return true;
        }
        return false;
    }

    // "</name>", white space allowed before '>'. The cursor stands on "</".
    bool closeTag(std::string_view name)
    {
        const char* p = m_at + 2;
        if (static_cast<std::size_t>(m_end - p) < name.size() || std::memcmp(p, name.data(), name.size()) != 0)
            return false;
        p += name.size();
        while (p < m_end && isSpace(*p))
            ++p;
        if (p == m_end || *p != '>')
            return false;
        m_at = p + 1;
        return true;
    }

    // A file written by one tool opens each field as "<name>" in one order: the field
    // the cursor expects is tested for in a few word comparisons before any name is
    // scanned.
    template<typename Record>
    const typename FieldTable<Record>::Field* expectedFieldTag(const FieldTable<Record>& table, FieldCursor& cursor)
    {
        if (static_cast<std::size_t>(m_end - m_at) < 1 + FieldTable<Record>::kTagReadAhead || *m_at != '<')
            return nullptr;
        const auto* field = table.expectedTagAt(m_at + 1, cursor);
        if (field)
            m_at += field->name.size() + 2;
        return field;
    }
    template<typename Record>
    bool closeFieldTag(const FieldTable<Record>& table, const typename FieldTable<Record>::Field& field)
    {
        if (static_cast<std::size_t>(m_end - m_at) >= 2 + FieldTable<Record>::kTagReadAhead && atCloseTag() &&
            table.tagAt(field, m_at + 2)) {
            m_at += field.name.size() + 3;
            return true;
        }
        return atCloseTag() && closeTag(field.name);
    }

    // A field's text, up to the '<' after it: entities decoded (into `decoded` when
    // there are any), "" when it is white space only, as the parser drops such text.
    bool fieldText(std::string_view& value, std::string& decoded)
    {
        const char* start = m_at;
        const char* stop = findTextStop(start, m_end);
        if (stop == m_end || *stop == '\r' || *stop == '\0')
            return false;
        if (*stop == '<') {
            m_at = stop;
            value = std::string_view(start, static_cast<std::size_t>(stop - start));
            for (const char* p = start; p < stop; ++p)
                if (!isSpace(*p))
                    return true;
            value = {};
            return true;
        }
        decoded.assign(start, stop);
        while (*stop == '&') {
            char character = 0;
            const std::size_t length = predefinedEntity(stop, m_end, character);
            if (length == 0)
                return false;
            decoded += character;
            const char* next = stop + length;
            stop = findTextStop(next, m_end);
            if (stop == m_end || *stop == '\r' || *stop == '\0')
                return false;
            decoded.append(next, stop);
        }
        m_at = stop;
        value = decoded;
        return true;
    }

    // The rest of an element whose open tag was just read, whatever it holds but for
    // what the parser would read otherwise than plain nested elements, text and
    // comments.
    bool skipElement(std::string_view name, bool empty)
    {
        if (empty)
            return true;
        m_open.clear();
        m_open.push_back(name);
        while (!m_open.empty()) {
            const char* stop = findTextStop(m_at, m_end);
            while (stop < m_end && (*stop == '&' || *stop == '\r'))
                stop = findTextStop(stop + 1, m_end);
            if (stop == m_end || *stop == '\0')
                return false;
            m_at = stop;
            if (atCloseTag()) {
                if (!closeTag(m_open.back()))
                    return false;
                m_open.pop_back();
            } else if (atComment()) {
                if (!skipComment())
                    return false;
            } else if (atOpenTag()) {
                std::string_view child;
                bool childEmpty = false;
                if (!openTag(child, childEmpty))
                    return false;
                if (!childEmpty)
                    m_open.push_back(child);
            } else {
                return false;
            }
        }
        return true;
    }

private:
    // Moves past the first `close` at or after `from`; false when there is none or a NUL
    // comes before it (the parser stops at a NUL).
    bool skipPast(const char* from, std::string_view close)
    {
        const void* found = memmem(from, static_cast<std::size_t>(m_end - from), close.data(), close.size());
        if (!found)
            return false;
        const char* at = static_cast<const char*>(found);
        if (std::memchr(from, '\0', static_cast<std::size_t>(at - from)))
            return false;
        m_at = at + close.size();
        return true;
    }

    const char* m_at;
    const char* m_end;
    std::vector<std::string_view> m_open; // the elements skipElement is inside
};

class ChapterTextReader {
public:
    ChapterTextReader(std::string_view text, int chapterId) : m_markup(text), m_records(chapterId) {}

    bool read()
    {
        if (!m_markup.skipDeclaration() || !skipComments() || !m_markup.atOpenTag())
            return false;
        std::string_view root;
        bool empty = false;
        if (!m_markup.openTag(root, empty))
            return false;
        while (!empty) {
            m_markup.skipSpace();
            if (m_markup.atCloseTag()) {
                if (!m_markup.closeTag(root))
                    return false;
                break;
            }
            if (m_markup.atComment()) {
                if (!m_markup.skipComment())
                    return false;
                continue;
            }
            std::string_view name;
            bool childEmpty = false;
            if (!m_markup.atOpenTag() || !m_markup.openTag(name, childEmpty))
                return false;
            if (!(name == "sceneSerieses" ? readSeriesList(childEmpty) : m_markup.skipElement(name, childEmpty)))
                return false;
        }
        return skipComments() && m_markup.atEnd();
    }

    std::vector<std::shared_ptr<SceneSeriesModel>>& series() { return m_series; }
    const std::vector<std::string>& seriesIds() const { return m_seriesIds; }

private:
    bool skipComments()
    {
        for (;;) {
            m_markup.skipSpace();
            if (!m_markup.atComment())
                return true;
            if (!m_markup.skipComment())
                return false;
        }
    }

    // The records of one container, each an element; text or a comment there would be a
    // record of its own.
    template<typename ReadRecord>
    bool readRecords(std::string_view container, bool empty, ReadRecord&& readRecord)
    {
        while (!empty) {
            m_markup.skipSpace();
            if (m_markup.atCloseTag())
                return m_markup.closeTag(container);
            std::string_view name;
            bool recordEmpty = false;
            if (!m_markup.atOpenTag() || !m_markup.openTag(name, recordEmpty) || !readRecord(name, recordEmpty))
                return false;
        }
        return true;
    }

    bool readSeriesList(bool empty)
    {
        return readRecords("sceneSerieses", empty, [&](std::string_view name, bool recordEmpty) {
            auto series = std::make_shared<SceneSeriesModel>();
            FieldCursor cursor(&m_records.seriesOrder);
            auto other = [&](std::string_view child, bool childEmpty) {
                if (child == "scenes")
                    return readScenes(*series, childEmpty);
                if (child == "sceneOptions")
                    return readOptions(*series, childEmpty);
                return m_markup.skipElement(child, childEmpty);
            };
            if (!readFields(seriesFields(), cursor, *series, name, recordEmpty, other, true))
                return false;
            m_series.push_back(std::move(series));
            return true;
        });
    }

    bool readScenes(SceneSeriesModel& series, bool empty)
    {
        bool read = readRecords("scenes", empty, [&](std::string_view name, bool recordEmpty) {
            std::shared_ptr<SceneModel> scene = m_records.newScene();
            FieldCursor cursor(&m_records.sceneOrder);
            if (!readFields(sceneFields(), cursor, *scene, name, recordEmpty, SkipOther {m_markup}, false))
                return false;
            m_records.add(series, std::move(scene));
            return true;
        });
        m_records.listsRead(series);
        return read;
    }

    bool readOptions(SceneSeriesModel& series, bool empty)
    {
        bool read = readRecords("sceneOptions", empty, [&](std::string_view name, bool recordEmpty) {
            std::shared_ptr<OptionsModel> option = m_records.newOption();
            FieldCursor cursor(&m_records.optionOrder);
            if (!readFields(optionFields(), cursor, *option, name, recordEmpty, SkipOther {m_markup}, false))
                return false;
            m_records.add(series, std::move(option));
            return true;
        });
        m_records.listsRead(series);
        return read;
    }

    // What scenes and options do with an element that names none of their fields.
    struct SkipOther {
        Markup& markup;
        bool operator()(std::string_view child, bool childEmpty) const { return markup.skipElement(child, childEmpty); }
    };

    // The children of record element `name`: fields into `record`, other elements to
    // `other`, comments passed over. With `noteIds`, the text of the table's first field
    // (the series id) is kept for the log.
    template<typename Record, typename Other>
    bool readFields(const FieldTable<Record>& table, FieldCursor& cursor, Record& record, std::string_view name,
                    bool empty, Other&& other, bool noteIds)
    {
        while (!empty) {
            m_markup.skipSpace();
            const auto* field = m_markup.expectedFieldTag(table, cursor);
            bool fieldEmpty = false;
            if (!field) {
                if (m_markup.atCloseTag())
                    return m_markup.closeTag(name);
                if (m_markup.atComment()) {
                    if (!m_markup.skipComment())
                        return false;
                    continue;
                }
                std::string_view child;
                if (!m_markup.atOpenTag() || !m_markup.openTag(child, fieldEmpty))
                    return false;
                field = table.find(child, cursor);
                if (!field) {
                    if (!other(child, fieldEmpty))
                        return false;
                    continue;
                }
            }
            std::string_view value;
            if (!fieldEmpty && !(m_markup.fieldText(value, m_decoded) && m_markup.closeFieldTag(table, *field)))
                return false;
            if (!FieldTable<Record>::store(record, *field, value, m_scratch))
                return false;
            if (noteIds && field == table.first() && engine::DebugLog::listening())
                m_seriesIds.emplace_back(value);
        }
        return true;
    }

    Markup m_markup;
    std::vector<std::shared_ptr<SceneSeriesModel>> m_series;
    std::vector<std::string> m_seriesIds;
    std::string m_decoded, m_scratch;
    ChapterRecordMaker m_records;
};

} // namespace

bool readChapterText(std::string_view text, int chapterId, ChapterModel& chapter)
{
    ChapterTextReader reader(text, chapterId);
    if (!reader.read())
        return false;
    for (const std::string& id : reader.seriesIds())
        engine::DebugLog::logParts("Loading SceneSeries: ", id);
    for (auto& series : reader.series())
        chapter.AddSceneSeries(std::move(series));
    return true;
}

} // namespace novel
