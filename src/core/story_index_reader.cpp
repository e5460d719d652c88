/*
 * Builds the routes, stories and chapters of a game from the parsed story index. Control goes down
 * one level at a time: readStoryIndex hands each container element to forEachRecord, which calls
 * readRoute, and the same pattern repeats for stories and chapters. Container names are mostly not
 * checked; the position in the tree decides what a child is. The first refused value ends the
 * whole read, and its error passes up through every level.
 */
#include "core/story_index_reader.h"

#include "core/chapter_status.h"
#include "core/field_table.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace novel {

namespace {

using Result = engine::Result<void, StoryError>;

// The type is checked as well as the name because a processing instruction has a name too and
// could otherwise pass for a field.
bool isElement(pugi::xml_node node, const char* name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// Built on the first call and shared by later reads. The chapters element is not listed because
// readStory handles it before it turns to this table.
const FieldTable<StoryModel>& storyFields()
{
    using T = FieldTable<StoryModel>;
    static const T table {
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
    static const T table {
        T::integer("chapterId", &ChapterModel::chapterId),
        T::integer("storyId", &ChapterModel::storyId),
        T::text("chapterTitle", &ChapterModel::chapterTitle),
    };
    return table;
}

// Carries what the levels of one read share: the document, the two optional report lists and a
// scratch string. It keeps a reference to the document, so it must not outlive it.
class IndexReader {
public:
    IndexReader(const StoryDocument& doc, SourceMap* positions, std::vector<SkippedIndexNode>* skipped)
        : m_doc(doc), m_positions(positions), m_skipped(skipped)
    {
    }

    // Visits the element children of a container; comments, processing instructions and
    // stray text there would be records with every field at its default (a route 0, a
    // story 0), so they are skipped and noted for the lint.
    template<typename Visit>
    Result forEachRecord(pugi::xml_node container, Visit&& visit)
    {
        // The parser stores text that comes first in an element as the element's own value, not as
        // a child node, so the loop below would never meet it.
        if (*container.value())
            skip(container, "text");
        for (pugi::xml_node node = container.first_child(); node; node = node.next_sibling()) {
            switch (node.type()) {
            case pugi::node_element:
                NOVEL_TRY(visit(node));
                break;
            case pugi::node_comment:
                skip(node, "a comment");
                break;
            case pugi::node_pi:
                skip(node, "a processing instruction");
                break;
            default:
                skip(node, "text");
                break;
            }
        }
        return {};
    }

    Result readRoute(pugi::xml_node node, GameModel& game)
    {
        auto route = std::make_shared<RouteModel>();
        // The record's address is its key in the source map. It stays valid when the shared
        // pointer is moved into the parent's list.
        note(route.get(), node);
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (isElement(child, "routeId")) {
                const char* text = elementText(child, m_scratch);
                auto id = convertInteger(text);
                if (!id)
                    return engine::fail(conversionError(m_doc, child, text, Conversion::Integer));
                // If a route has several routeId elements, the last one counts.
                route->routeId = *id;
                continue;
            }
            // Any other element holds stories, one a child element (a comment here holds
            // none).
            if (child.type() == pugi::node_element)
                NOVEL_TRY(forEachRecord(child, [&](pugi::xml_node story) { return readStory(story, *route); }));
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
            // Caught before the field table, since this element holds records and not a value. A
            // second chapters element would add to the same list.
            if (isElement(child, "chapters")) {
                NOVEL_TRY(forEachRecord(child, [&](pugi::xml_node chapter) { return readChapter(chapter, *story); }));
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
        // Runs after the loop so that the status step gets the chapter with its fields already
        // read.
        ChapterStatus::SetStatus(*chapter);
        story.chapters.push_back(std::move(chapter));
        return {};
    }

    void note(const void* record, pugi::xml_node node)
    {
        if (m_positions)
            m_positions->note(record, m_doc.lineOf(node));
    }

    void skip(pugi::xml_node node, const char* what)
    {
        if (!m_skipped)
            return;
        // Stray text is shown where its first visible character is.
        int line = m_doc.lineOf(node);
        if (node.type() == pugi::node_pcdata && node.offset_debug() >= 0) {
            std::string_view text = node.value();
            // Text of white space alone finds no such character; the huge "not found" value is cut
            // to the text's length.
            std::size_t lead = std::min(text.find_first_not_of(" \t\r\n"), text.size());
            line = m_doc.lineAtOffset(static_cast<std::size_t>(node.offset_debug()) + lead);
        }
        m_skipped->push_back({line, what});
    }

    const StoryDocument& m_doc;
    SourceMap* m_positions;
    std::vector<SkippedIndexNode>* m_skipped;
    // Working space reused from element to element to save allocations; nothing in it may be
    // relied on once the next element is read.
    std::string m_scratch;
};

} // namespace

Result readStoryIndex(const StoryDocument& doc, GameModel& game, int& gameId, SourceMap* positions,
                      std::vector<SkippedIndexNode>* skipped)
{
    pugi::xml_node root = doc.root();
    if (!root)
        return engine::fail(doc.noRootError());
    IndexReader reader(doc, positions, skipped);
    std::string scratch;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (isElement(child, "gameID")) {
            const char* text = elementText(child, scratch);
            auto id = convertInteger(text);
            if (!id)
                return engine::fail(conversionError(doc, child, text, Conversion::Integer));
            // Stored at once, so the id stays changed even if a later route fails.
            gameId = *id;
            continue;
        }
        // Any other element holds routes, one a child element (a comment here holds none).
        if (child.type() == pugi::node_element)
            NOVEL_TRY(reader.forEachRecord(child, [&](pugi::xml_node route) { return reader.readRoute(route, game); }));
    }
    return {};
}

} // namespace novel
