/*
 * Reads a story in two stages. The index comes first and fills the game model; its chapter records
 * then go into a map by id, and each id in that map has its own file read. Faults are collected as
 * findings instead of thrown: one that stops the index ends the read with indexRead still false,
 * while one in a chapter file leaves the loop going on to the next chapter. Chapter records are
 * shared between the game tree and the map, so series read through the map show up in both. The
 * series lookup is built last, once the chapters are filled.
 */
#include "app/story_content.h"

#include "core/chapter_reader.h"
#include "core/game_data_loader.h"
#include "core/story_document.h"
#include "core/story_dump.h"
#include "core/story_index_reader.h"

#include "engine/assets/resources.h"

#include <system_error>

namespace novel {

namespace {

// Text resources are looked up as the game looks them up.
std::filesystem::path findText(const std::filesystem::path& contentDir, std::string_view path, bool& found)
{
    // The order is the priority: "XML/a" tries a.xml, a.txt, a.json, then the bare name. When none
    // exists the .xml path comes back, so that is the one an error message shows.
    return findContentFile(contentDir, path, {".xml", ".txt", ".json", ""}, &found);
}

void addError(StoryContent& content, std::string file, int line, std::string message)
{
    content.findings.push_back({ContentFinding::Severity::Error, std::move(file), line, std::move(message)});
}

// Reads one story file into a document; a fault in the XML itself is a finding, but the
// nodes before it are still read, as the game does.
// Null, with the finding added, when the file cannot be read at all.
std::unique_ptr<StoryDocument> readDocument(StoryContent& content, const std::filesystem::path& path,
                                            const std::string& shown, const std::string& what)
{
    // The game reads no story file over this size; neither does the lint.
    std::error_code sizeError;
    // A size that cannot be had is no finding by itself; the read below then decides whether the
    // file is usable.
    auto size = std::filesystem::file_size(path, sizeError);
    if (!sizeError && size > engine::Resources::kMaxTextBytes) {
        addError(content, shown, 0,
                 what + " is " + std::to_string(size) + " bytes, more than the limit of " +
                     std::to_string(engine::Resources::kMaxTextBytes >> 20) + " MiB; the game does not read it");
        return nullptr;
    }
    auto bytes = engine::readWholeFile(path);
    if (!bytes) {
        addError(content, shown, 0, what + " cannot be read");
        return nullptr;
    }
    // Before the parse, which works in place on these bytes.
    content.encodingChecked[path.lexically_normal()] = encodingFault(*bytes);
    // The bytes are moved into the document here, so nothing after this line may use them.
    auto doc = StoryDocument::parse(shown, std::move(*bytes));
    for (const MarkupWarning& warning : doc->markupWarnings())
        content.findings.push_back(
            {ContentFinding::Severity::Warning, shown, doc->lineAtOffset(warning.offset), warning.message});
    // A broken document without a root gets no finding here, but it is still returned; only an
    // oversized or unreadable file gives null.
    if (!doc->wellFormed() && doc->root())
        addError(content, shown, doc->faultLine(),
                 "the XML is broken here (" + doc->faultDescription() + "); everything after it is lost");
    return doc;
}

} // namespace

std::filesystem::path findContentFile(const std::filesystem::path& contentDir, std::string_view resourcePath,
                                      std::initializer_list<std::string_view> extensions, bool* found)
{
    const std::filesystem::path base = contentDir / "Resources";
    for (auto extension : extensions) {
        auto candidate = base / (std::string(resourcePath) + std::string(extension));
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            if (found)
                *found = true;
            return candidate;
        }
    }
    if (found)
        *found = false;
    // Needs at least one extension in the list, because the fallback path is built from the first.
    return base / (std::string(resourcePath) + std::string(*extensions.begin()));
}

const ContentChapter* StoryContent::chapter(int chapterId) const
{
    auto it = chapters.find(chapterId);
    return it == chapters.end() ? nullptr : &it->second;
}

std::shared_ptr<SceneSeriesModel> StoryContent::series(int chapterId, int seriesId) const
{
    // Both ways of searching give the first series with the id. Once indexed, later changes to
    // `chapters` stay unseen until indexSeries() runs again.
    if (m_seriesIndexed) {
        auto it = m_seriesByKey.find(seriesKey(chapterId, seriesId));
        return it == m_seriesByKey.end() ? nullptr : it->second;
    }
    const ContentChapter* c = chapter(chapterId);
    if (!c || !c->record->_sceneSeries)
        return nullptr;
    for (const auto& s : *c->record->_sceneSeries)
        if (s->sceneSeriesId == seriesId)
            return s;
    return nullptr;
}

void StoryContent::indexSeries()
{
    // try_emplace below keeps entries that are already there, so without this clear a rebuild
    // would go on returning old series.
    m_seriesByKey.clear();
    for (const auto& [chapterId, entry] : chapters)
        if (entry.record->_sceneSeries)
            for (const auto& s : *entry.record->_sceneSeries)
                m_seriesByKey.try_emplace(seriesKey(chapterId, s->sceneSeriesId), s);
    m_seriesIndexed = true;
}

StoryContent readStoryContent(const std::filesystem::path& contentDir)
{
    StoryContent content;
    content.contentDir = contentDir;
    bool found = false;
    auto indexPath = findText(contentDir, GameDataLoader::kIndexFileName, found);
    content.indexFile = indexPath.string();
    if (!found) {
        addError(content, content.indexFile, 0, "the story index is missing");
        return content;
    }
    auto indexDoc = readDocument(content, indexPath, content.indexFile, "the story index");
    if (!indexDoc)
        return content;
    std::vector<SkippedIndexNode> skipped;
    // Fills the game and the positions together; the positions are looked up by record address
    // further down.
    auto indexRead = readStoryIndex(*indexDoc, content.game, content.gameId, &content.positions, &skipped);
    // Added before the result is checked, so these warnings are kept even when the index is
    // refused.
    for (const auto& node : skipped)
        content.findings.push_back(
            {ContentFinding::Severity::Warning, content.indexFile, node.line,
             node.what + " among the routes, stories and chapters is no record; the game skips it"});
    if (!indexRead) {
        const auto& e = indexRead.error();
        addError(content, e.file, e.line, e.message);
        return content;
    }
    content.indexRead = true;

    for (const auto& route : content.game.routes)
        for (const auto& story : route->stories)
            for (const auto& record : story->chapters) {
                ContentChapter entry;
                entry.record = record;
                entry.indexLine = content.positions.lineOf(record.get());
                // `entry` is copied in, not moved, because the branch below still needs it when
                // the id is already taken.
                auto [it, added] = content.chapters.try_emplace(record->chapterId, entry);
                if (!added) {
                    addError(content, content.indexFile, entry.indexLine,
                             "chapter " + std::to_string(record->chapterId) + " is listed again (first at line " +
                                 std::to_string(it->second.indexLine) + "); the game uses this later one");
                    it->second = std::move(entry);
                }
            }

    // Going through the map reads each id's file once, however often the index lists it, and fills
    // the record that was listed last.
    for (auto& [chapterId, entry] : content.chapters) {
        auto path = findText(contentDir, GameDataLoader::chapterFileName(chapterId), entry.fileFound);
        entry.file = path.string();
        // A missing file adds no finding here; `fileFound` stays false and `file` keeps the path
        // that was looked for.
        if (!entry.fileFound)
            continue;
        auto doc = readDocument(content, path, entry.file, "the chapter file");
        if (!doc)
            continue;
        // At most about one record (series, scene or option) in every 64 bytes of a chapter.
        std::error_code sizeUnknown;
        // Only saves regrowing the table: a file of 640,000 bytes reserves room for 10,000
        // records. If the size is unknown the step is skipped and the result is the same.
        if (auto bytes = std::filesystem::file_size(path, sizeUnknown); !sizeUnknown)
            content.positions.reserve(std::size_t(bytes / 64));
        auto read = readChapterFile(*doc, chapterId, *entry.record, &content.positions);
        if (!read) {
            const auto& e = read.error();
            addError(content, e.file, e.line, e.message);
        }
    }
    // Has to follow the chapter loop, since the lookup only holds series that are already in the
    // records.
    content.indexSeries();
    return content;
}

void dumpStoryContent(const StoryContent& content, std::ostream& out, int chapterId)
{
    // Id 0 stands for the whole story; with any other id the routes and stories are left out and
    // one chapter is written.
    if (chapterId == 0)
        dumpGame(content.game, out);
    for (const auto& [id, chapter] : content.chapters)
        if (chapterId == 0 || id == chapterId)
            dumpChapter(*chapter.record, out);
}

} // namespace novel
