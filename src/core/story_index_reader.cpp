#include "core/story_index_reader.h"

#include "core/chapter_status.h"
#include "core/field_table.h"

#include <cstring>

namespace novel {

namespace {

using Result = engine::Result<void, StoryError>;

bool isElement(pugi::xml_node node, const char* name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

const FieldTable<StoryModel>& storyFields()
{
    using T = FieldTable<StoryModel>;
    static const T table{
        T::integer("storyId", &StoryModel::storyId),
        T::integer("routeId", &StoryModel::routeId),
        T::text("storyName", &StoryModel::storyName),
        T::integer("storyType", &StoryModel::storyType),
        T::integer("storyIsComingSoon", &StoryModel::storyIsComingSoon),
    };
    return table;
}

const FieldTable<ChapterModel>& chapterFields()
{
    using T = FieldTable<ChapterModel>;
    static const T table{
        T::integer("chapterId", &ChapterModel::chapterId),
        T::integer("storyId", &ChapterModel::storyId),
        T::text("chapterTitle", &ChapterModel::chapterTitle),
    };
    return table;
}

class IndexReader {
public:
    IndexReader(const StoryDocument& doc, SourceMap* positions) : m_doc(doc), m_positions(positions) {}

    Result readRoute(pugi::xml_node node, GameModel& game)
    {
        auto route = std::make_shared<RouteModel>();
        note(route.get(), node);
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (isElement(child, "routeId")) {
                const char* text = elementText(child, m_scratch);
                auto id = convertInteger(text);
                if (!id)
                    return engine::fail(conversionError(m_doc, child, text, Conversion::Integer));
                route->routeId = *id;
                continue;
            }
            // Anything else holds stories, one a child node.
            NOVEL_TRY(forEachRecordNode(child, [&](pugi::xml_node story) { return readStory(story, *route); }));
        }
        game.routes.push_back(std::move(route));
        return {};
    }

private:
    Result readStory(pugi::xml_node node, RouteModel& route)
    {
        auto story = std::make_shared<StoryModel>();
        note(story.get(), node);
        FieldCursor cursor;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (isElement(child, "chapters")) {
                NOVEL_TRY(
                    forEachRecordNode(child, [&](pugi::xml_node chapter) { return readChapter(chapter, *story); }));
                continue;
            }
            if (child.type() == pugi::node_element)
                NOVEL_TRY(storyFields().assign(*story, child, m_doc, m_scratch, cursor));
        }
        route.stories.push_back(std::move(story));
        return {};
    }

    Result readChapter(pugi::xml_node node, StoryModel& story)
    {
        auto chapter = std::make_shared<ChapterModel>();
        note(chapter.get(), node);
        FieldCursor cursor;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element)
                NOVEL_TRY(chapterFields().assign(*chapter, child, m_doc, m_scratch, cursor));
        }
        ChapterStatus::SetStatus(*chapter);
        story.chapters.push_back(std::move(chapter));
        return {};
    }

    void note(const void* record, pugi::xml_node node)
    {
        if (m_positions)
            m_positions->note(record, m_doc.lineOf(node));
    }

    const StoryDocument& m_doc;
    SourceMap* m_positions;
    std::string m_scratch;
};

} // namespace

Result readStoryIndex(const StoryDocument& doc, GameModel& game, int& gameId, SourceMap* positions)
{
    pugi::xml_node root = doc.root();
    if (!root)
        return engine::fail(doc.noRootError());
    IndexReader reader(doc, positions);
    std::string scratch;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (isElement(child, "gameID")) {
            const char* text = elementText(child, scratch);
            auto id = convertInteger(text);
            if (!id)
                return engine::fail(conversionError(doc, child, text, Conversion::Integer));
            gameId = *id;
            continue;
        }
        // Anything else holds routes, one a child node.
        NOVEL_TRY(forEachRecordNode(child, [&](pugi::xml_node route) { return reader.readRoute(route, game); }));
    }
    return {};
}

} // namespace novel
