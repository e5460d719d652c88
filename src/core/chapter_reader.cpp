// Index:
//   seriesFields, sceneFields, optionFields   element name -> field tables
//   ChapterFileReader                          series, scene and option records
//   readChapterFile                            the walk over the root's series containers
#include "core/chapter_reader.h"

#include "core/field_table.h"

#include "engine/core/debug_log.h"

#include <cstring>

namespace novel {

namespace {

using Result = engine::Result<void, StoryError>;

bool isElement(pugi::xml_node node, const char* name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

const FieldTable<SceneSeriesModel>& seriesFields()
{
    using T = FieldTable<SceneSeriesModel>;
    using S = SceneSeriesModel;
    static const T table {
        T::integer("sceneSeriesId", &S::sceneSeriesId),
        T::integer("chapterId", &S::chapterId),
        T::text("transitionEffect", &S::transitionEffect),
        T::text("effectOption1", &S::effectOption1),
        T::text("effectOption2", &S::effectOption2),
        T::text("sceneTitle", &S::sceneTitle),
        T::integer("backgroundImageID", &S::backgroundImageID),
        T::text("seriesType", &S::seriesType),
        T::integer("gameEndSeriesPoints", &S::gameEndSeriesPoints),
        T::integer("gameEndAfterSeries", &S::gameEndAfterSeries),
        T::integer("nextSeriesID", &S::nextSeriesID),
        T::integer("nextChapterID", &S::nextChapterID),
        T::integer("displayOrder", &S::displayOrder),
    };
    return table;
}

const FieldTable<SceneModel>& sceneFields()
{
    using T = FieldTable<SceneModel>;
    using S = SceneModel;
    static const T table {
        T::integer("sceneID", &S::sceneID),
        T::integer("sceneSeriesID", &S::sceneSeriesID),
        T::text("actorTalking", &S::actorTalking),
        T::text("actorDisplayName", &S::actorDisplayName),
        T::text("dialogType", &S::dialogType),
        T::flag("hideDisplayName", &S::hideDisplayName),
        T::real("dialogOpacity", &S::dialogOpacity),
        T::text("dialogText", &S::dialogText),
        T::wholeNumber("dialogPrintSpeed", &S::dialogPrintSpeed),
        T::flag("autoSkipToNextDialog", &S::autoSkipToNextDialog),
        T::integer("backgroundImageID", &S::backgroundImageID),
        T::integer("stageLeftPosImageID", &S::stageLeftPosImageID),
        T::real("stageLeftPosOpacity", &S::stageLeftPosOpacity),
        T::text("stageLeftPosEffect", &S::stageLeftPosEffect),
        T::integer("stageLeftPosFadeOutSeconds", &S::stageLeftPosFadeOutSeconds),
        T::integer("stageLeftPosFadeInSeconds", &S::stageLeftPosFadeInSeconds),
        T::real("stageLeftPoScaleImage", &S::stageLeftPoScaleImage),
        T::real("stageLeftPosHorizOff", &S::stageLeftPosHorizOff),
        T::real("stageLeftPosVerticalOff", &S::stageLeftPosVerticalOff),
        T::integer("stageRightPosImageID", &S::stageRightPosImageID),
        T::real("stageRightPosOpacity", &S::stageRightPosOpacity),
        T::text("stageRightPosEffect", &S::stageRightPosEffect),
        T::integer("stageRightPosFadeOutSeconds", &S::stageRightPosFadeOutSeconds),
        T::integer("stageRightPosFadeInSeconds", &S::stageRightPosFadeInSeconds),
        T::real("stageRightPosScaleImage", &S::stageRightPosScaleImage),
        T::real("stageRightPosHorizOff", &S::stageRightPosHorizOff),
        T::real("stageRightPosVerticalOff", &S::stageRightPosVerticalOff),
        T::integer("stageCenterPosImageID", &S::stageCenterPosImageID),
        T::real("stageCenterPosOpacity", &S::stageCenterPosOpacity),
        T::text("stageCenterPosEffect", &S::stageCenterPosEffect),
        T::integer("stageCenterPosFadeOutSeconds", &S::stageCenterPosFadeOutSeconds),
        T::integer("stageCenterPosFadeInSeconds", &S::stageCenterPosFadeInSeconds),
        T::real("stageCenterPosScaleImage", &S::stageCenterPosScaleImage),
        T::real("stageCenterPosHorizOff", &S::stageCenterPosHorizOff),
        T::real("stageCenterPosVerticalOff", &S::stageCenterPosVerticalOff),
        T::integer("sceneDisplayOrder", &S::sceneDisplayOrder),
        T::integer("bckgrdMusicSoundID", &S::bckgrdMusicSoundID),
        T::integer("effectSoundID", &S::effectSoundID),
        T::integer("stageRightPosImageTemplateID", &S::stageRightPosImageTemplateID),
        T::integer("stageLeftPosImageTemplateID", &S::stageLeftPosImageTemplateID),
        T::integer("stageCenterPosImageTemplateID", &S::stageCenterPosImageTemplateID),
        T::integer("showCgImage", &S::showCgImage),
    };
    return table;
}

const FieldTable<OptionsModel>& optionFields()
{
    using T = FieldTable<OptionsModel>;
    using S = OptionsModel;
    static const T table {
        T::integer("optionID", &S::optionID),
        T::text("optionName", &S::optionName),
        T::integer("jumpToSceneSeriesID", &S::jumpToSceneSeriesID),
        T::integer("jumpToChapterID", &S::jumpToChapterID),
        T::integer("awardGamePoints", &S::awardGamePoints),
        T::integer("stackOrder", &S::stackOrder),
    };
    return table;
}

class ChapterFileReader {
public:
    ChapterFileReader(const StoryDocument& doc, int chapterId, SourceMap* positions)
        : m_doc(doc), m_chapterId(chapterId), m_positions(positions)
    {
    }

    Result readSeries(StoryNode node, ChapterModel& chapter)
    {
        auto series = std::make_shared<SceneSeriesModel>();
        note(series.get(), node);
        const auto& fields = seriesFields();
        FieldCursor cursor(&m_seriesOrder);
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
                NOVEL_TRY(readScenes(child, *series));
            } else if (std::strcmp(child.name(), "sceneOptions") == 0) {
                NOVEL_TRY(readOptions(child, *series));
            }
        }
        chapter.AddSceneSeries(std::move(series));
        return {};
    }

private:
    // A list starts with room for as many records as the last one of its kind held:
    // series written by one tool tend to be alike, and the list then grows without moving.
    template<typename List>
    static void startList(std::optional<List>& list, std::size_t lastCount)
    {
        if (!list)
            list.emplace().reserve(lastCount);
    }

    Result readScenes(StoryNode container, SceneSeriesModel& series)
    {
        NOVEL_TRY(forEachRecordNode(container, [&](StoryNode node) -> Result {
            std::shared_ptr<SceneModel> scene = newScene();
            scene->chapterID = m_chapterId;
            note(scene.get(), node);
            NOVEL_TRY(sceneFields().assignChildren(*scene, node, m_doc, m_scratch, &m_sceneOrder));
            startList(series._scenes, m_lastSceneCount);
            series.AddScene(std::move(scene));
            return {};
        }));
        if (series._scenes)
            m_lastSceneCount = series._scenes->size();
        return {};
    }

    // Scenes and options are made in blocks that their pointers share: a chapter holds
    // thousands of them, and one allocation for many saves most of the allocator's work
    // both when the chapter is read and when it is dropped. A held record keeps its
    // block.
    template<typename Record>
    struct RecordBlocks {
        static constexpr std::size_t kPerBlock = 16;
        std::shared_ptr<Record[]> block;
        std::size_t used = kPerBlock;

        std::shared_ptr<Record> next()
        {
            if (used == kPerBlock) {
                block = std::make_shared<Record[]>(kPerBlock);
                used = 0;
            }
            return std::shared_ptr<Record>(block, &block[used++]);
        }
    };

    std::shared_ptr<SceneModel> newScene() { return m_scenes.next(); }

    Result readOptions(StoryNode container, SceneSeriesModel& series)
    {
        NOVEL_TRY(forEachRecordNode(container, [&](StoryNode node) -> Result {
            std::shared_ptr<OptionsModel> option = m_options.next();
            note(option.get(), node);
            NOVEL_TRY(optionFields().assignChildren(*option, node, m_doc, m_scratch, &m_optionOrder));
            startList(series._options, m_lastOptionCount);
            series.AddOption(std::move(option));
            return {};
        }));
        if (series._options)
            m_lastOptionCount = series._options->size();
        return {};
    }

    void note(const void* record, StoryNode node)
    {
        if (m_positions)
            m_positions->note(record, m_doc.lineOf(node.xml()));
    }

    const StoryDocument& m_doc;
    int m_chapterId;
    SourceMap* m_positions;
    std::string m_scratch;
    FieldOrder m_seriesOrder, m_sceneOrder, m_optionOrder;
    RecordBlocks<SceneModel> m_scenes;
    RecordBlocks<OptionsModel> m_options;
    std::size_t m_lastSceneCount = 0;
    std::size_t m_lastOptionCount = 0;
};

} // namespace

Result readChapterFile(const StoryDocument& doc, int chapterId, ChapterModel& chapter, SourceMap* positions)
{
    pugi::xml_node root = doc.root();
    if (!root)
        return engine::fail(doc.noRootError());
    ChapterFileReader reader(doc, chapterId, positions);
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (!isElement(child, "sceneSerieses"))
            continue;
        NOVEL_TRY(
            forEachRecordNode(StoryNode(child), [&](StoryNode series) { return reader.readSeries(series, chapter); }));
    }
    return {};
}

} // namespace novel
