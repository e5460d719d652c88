// Index:
//   ChapterFileReader      series, scene and option records from the parsed document
//   readChapterFile        the walk over the root's series containers
//   readChapterBytes       what the loader reads a chapter file with
#include "core/chapter_reader.h"

#include "core/chapter_records.h"
#include "core/story_text.h"

#include "engine/core/debug_log.h"

#include <cstring>

namespace novel {

namespace {

using Result = engine::Result<void, StoryError>;

// The node type is tested as well as the name because pugixml gives processing instructions a name
// too.
bool isElement(pugi::xml_node node, const char* name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// Reads one document. The scratch string, the learned field orders and the list lengths carry over
// from one series to the next, so a single reader must serve the whole file. It holds the document
// by reference and the position map by pointer, so both must outlive it.
class ChapterFileReader {
public:
    ChapterFileReader(const StoryDocument& doc, int chapterId, SourceMap* positions)
        : m_doc(doc), m_positions(positions), m_records(chapterId)
    {
    }

    Result readSeries(StoryNode node, ChapterModel& chapter)
    {
        auto series = std::make_shared<SceneSeriesModel>();
        note(series.get(), node);
        const auto& fields = seriesFields();
        // Each series gets a new cursor, but the order behind it is shared with the series read
        // before.
        FieldCursor cursor(&m_records.seriesOrder);
        for (StoryNode child = node.firstChild(); child; child = child.nextSibling()) {
            if (!child.isElement())
                continue;
            // Fields first: a series holds a dozen of them and one list of each kind.
            if (const auto* field = fields.find(child.name(), cursor, &m_doc)) {
                // The series id, declared first in the table.
                if (field == fields.first() && engine::DebugLog::listening())
                    engine::DebugLog::logParts("Loading SceneSeries: ", elementText(child, m_scratch));
                NOVEL_TRY(fields.assign(*series, *field, child, m_doc, m_scratch));
            } else if (std::strcmp(child.name(), "scenes") == 0) {
                // A second container of the same kind appends to the same list, because the record
                // maker creates a list only when the series has none.
                NOVEL_TRY(readScenes(child, *series));
            } else if (std::strcmp(child.name(), "sceneOptions") == 0) {
                NOVEL_TRY(readOptions(child, *series));
            }
        }
        // NOVEL_TRY returns before this line on a refused value: with three series and a bad value
        // in the second, the chapter gains only the first, and the third is not read.
        chapter.AddSceneSeries(std::move(series));
        return {};
    }

private:
    Result readScenes(StoryNode container, SceneSeriesModel& series)
    {
        NOVEL_TRY(forEachRecordNode(container, [&](StoryNode node) -> Result {
            std::shared_ptr<SceneModel> scene = m_records.newScene();
            note(scene.get(), node);
            NOVEL_TRY(sceneFields().assignChildren(*scene, node, m_doc, m_scratch, &m_records.sceneOrder));
            // Added only after its fields are assigned, so a scene with a refused value never
            // enters the list.
            m_records.add(series, std::move(scene));
            return {};
        }));
        // The length read here sizes the next series' list: after a series of 40 scenes, the next
        // one reserves room for 40 when its first scene is added.
        m_records.listsRead(series);
        return {};
    }

    Result readOptions(StoryNode container, SceneSeriesModel& series)
    {
        NOVEL_TRY(forEachRecordNode(container, [&](StoryNode node) -> Result {
            std::shared_ptr<OptionsModel> option = m_records.newOption();
            note(option.get(), node);
            NOVEL_TRY(optionFields().assignChildren(*option, node, m_doc, m_scratch, &m_records.optionOrder));
            m_records.add(series, std::move(option));
            return {};
        }));
        m_records.listsRead(series);
        return {};
    }

    void note(const void* record, StoryNode node)
    {
        // Lines are looked up only when a map was given; readChapterBytes gives none and can
        // therefore parse with Lines::Skip.
        if (m_positions)
            m_positions->note(record, m_doc.lineOf(node.xml()));
    }

    const StoryDocument& m_doc;
    SourceMap* m_positions;
    std::string m_scratch;
    ChapterRecordMaker m_records;
};

} // namespace

Result readChapterFile(const StoryDocument& doc, int chapterId, ChapterModel& chapter, SourceMap* positions)
{
    pugi::xml_node root = doc.root();
    if (!root)
        return engine::fail(doc.noRootError());
    ChapterFileReader reader(doc, chapterId, positions);
    // The root may have any name, and several series containers are read in document order into
    // the same chapter.
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (!isElement(child, "sceneSerieses"))
            continue;
        NOVEL_TRY(
            forEachRecordNode(StoryNode(child), [&](StoryNode series) { return reader.readSeries(series, chapter); }));
    }
    return {};
}

Result readChapterBytes(const std::string& fileName, std::string bytes, int chapterId, ChapterModel& chapter)
{
    StoryText text = decodeStoryText(fileName, std::move(bytes));
    if (text.error)
        return engine::fail(std::move(*text.error));
    // The parse result is not tested here; a document left without a root is refused by
    // readChapterFile.
    auto doc = StoryDocument::parseText(fileName, std::move(text.utf8), StoryDocument::Lines::Skip);
    return readChapterFile(*doc, chapterId, chapter);
}

} // namespace novel
