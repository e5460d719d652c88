/*
 * Feeds index documents written in the tests to readStoryIndex and checks the routes, stories and
 * chapters it builds, the nodes it passes over and the errors it reports. The tests go through
 * readIndex, which parses the text under the name XML/main and gathers all outputs in one
 * IndexRead. A test has to look at the result first, since the error can be read only after a
 * failure, and a failed read can still leave earlier routes in the model.
 */
#include "core/story_index_reader.h"

#include <gtest/gtest.h>

namespace {

using novel::GameModel;
using novel::StoryDocument;

// Holds the separate outputs of one read. Both gameId and the model start from their defaults, so
// a value the reader never sets remains visible as such.
struct IndexRead {
    GameModel game;
    int gameId = 0;
    engine::Result<void, novel::StoryError> result;
    std::vector<novel::SkippedIndexNode> skipped;
};

IndexRead readIndex(std::string xml)
{
    auto doc = StoryDocument::parse("XML/main", std::move(xml));
    IndexRead out;
    out.result = novel::readStoryIndex(*doc, out.game, out.gameId, nullptr, &out.skipped);
    return out;
}

TEST(StoryIndexReader, RoutesStoriesAndChaptersInFileOrder)
{
    // The root and the record elements carry arbitrary names (anything, r, s, c), and the route
    // container is called routeList here but routes in the other tests; both are read. The blanks
    // around the game id are accepted, giving 3.
    auto read = readIndex(R"(<?xml version="1.0" encoding="utf-8"?>
<anything>
  <gameID> 3 </gameID>
  <routeList>
    <r><routeId>1</routeId><stories><s><storyId>10</storyId><routeId>1</routeId><storyName>Main</storyName>
        <storyType>2</storyType><storyIsComingSoon>0</storyIsComingSoon>
        <chapters>
          <c><chapterId>43</chapterId><storyId>10</storyId><chapterTitle>Opening</chapterTitle></c>
          <c><chapterId>42</chapterId></c>
        </chapters></s></stories></r>
    <r><routeId>2</routeId><stories><s><storyId>20</storyId></s><s><storyId>21</storyId><chapters/></s></stories></r>
  </routeList>
</anything>)");
    ASSERT_TRUE(read.result.ok()) << read.result.error().describe();
    EXPECT_EQ(read.gameId, 3);
    // The id from the file comes back only through the separate gameId output; the reader leaves
    // the model's own gameId at 0.
    EXPECT_EQ(read.game.gameId, 0);
    ASSERT_EQ(read.game.routes.size(), 2u);
    EXPECT_EQ(read.game.routes[0]->routeId, 1);
    EXPECT_EQ(read.game.routes[1]->routeId, 2);

    const auto& story = *read.game.routes[0]->stories.at(0);
    EXPECT_EQ(story.storyId, 10);
    EXPECT_EQ(story.storyName, "Main");
    EXPECT_EQ(story.storyType, 2);
    ASSERT_EQ(story.chapters.size(), 2u);

    // Chapter 43 is released (start position from the catalogue), 42 is not.
    const auto& released = *story.chapters[0];
    EXPECT_EQ(released.chapterId, 43);
    EXPECT_EQ(released.chapterTitle, "Opening");
    EXPECT_EQ(released.firstSceneSeriesId, 301);
    EXPECT_EQ(released.firstSceneId, 65514);
    EXPECT_EQ(released.returnScene, "");
    EXPECT_FALSE(released.chapterIsLocked);
    EXPECT_FALSE(released.isGameStart);
    EXPECT_TRUE(released.statusIsSet);

    const auto& unreleased = *story.chapters[1];
    EXPECT_EQ(unreleased.firstSceneSeriesId, 0);
    EXPECT_EQ(unreleased.firstSceneId, 0);
    EXPECT_EQ(unreleased.returnScene, "");
    EXPECT_TRUE(unreleased.chapterIsLocked);
    // A title element that is missing leaves the optional unset, which differs from a title that
    // is present and empty.
    EXPECT_FALSE(unreleased.chapterTitle.has_value());

    // A story without "chapters", and one with an empty container.
    ASSERT_EQ(read.game.routes[1]->stories.size(), 2u);
    EXPECT_TRUE(read.game.routes[1]->stories[0]->chapters.empty());
    EXPECT_TRUE(read.game.routes[1]->stories[1]->chapters.empty());
}

TEST(StoryIndexReader, StrayNodesAmongRecordsAreSkippedAndNoted)
{
    // Text that opens a container counts as much as text in the middle; stories and
    // chapters are containers as much as routes.
    auto read = readIndex("<g><routes>lead<!-- note --><r><routeId>5</routeId>\n"
                          "<stories><!-- a story --><s><storyId>7</storyId>\n"
                          "<chapters><?pi x?><c><chapterId>9</chapterId></c>odd</chapters></s></stories></r>\n"
                          "stray<?pi x?></routes></g>");
    ASSERT_TRUE(read.result.ok());
    ASSERT_EQ(read.game.routes.size(), 1u);
    EXPECT_EQ(read.game.routes[0]->routeId, 5);
    ASSERT_EQ(read.game.routes[0]->stories.size(), 1u);
    EXPECT_EQ(read.game.routes[0]->stories[0]->storyId, 7);
    ASSERT_EQ(read.game.routes[0]->stories[0]->chapters.size(), 1u);
    EXPECT_EQ(read.game.routes[0]->stories[0]->chapters[0]->chapterId, 9);

    std::vector<std::pair<int, std::string>> skipped;
    for (const auto& node : read.skipped)
        skipped.emplace_back(node.line, node.what);
    EXPECT_EQ(skipped,
              (std::vector<std::pair<int, std::string>> {{1, "text"},
                                                         {1, "a comment"},
                                                         {2, "a comment"},
                                                         {3, "a processing instruction"},
                                                         {3, "text"},
                                                         {4, "text"},
                                                         {4, "a processing instruction"}}));
}

TEST(StoryIndexReader, TextContentIsDecodedUntrimmedAndIncludesDescendants)
{
    auto read = readIndex(
        "<g><routes><r><stories><s><chapters>"
        "<c><chapterId>44</chapterId><chapterTitle> A &amp; <i>B</i><![CDATA[<c>]]>&#33; </chapterTitle></c>"
        "<c><chapterId>45</chapterId><chapterTitle></chapterTitle><ChapterTitle>case matters</ChapterTitle></c>"
        "<c><chapterId>46</chapterId><chapterId>47</chapterId></c>"
        "</chapters></s></stories></r></routes></g>");
    ASSERT_TRUE(read.result.ok());
    const auto& chapters = read.game.routes.at(0)->stories.at(0)->chapters;
    ASSERT_EQ(chapters.size(), 3u);
    // The entity becomes &, the text inside the i element is joined in, the CDATA section gives
    // <c> literally and &#33; becomes !. The blanks at both ends are kept, unlike those around an
    // integer.
    EXPECT_EQ(chapters[0]->chapterTitle, " A & B<c>! ");
    // Nothing in the document holds this value; like the start position of a released chapter, it
    // does not come from the XML.
    EXPECT_EQ(chapters[0]->returnScene, "Main_Sorei_Story");
    // The sibling ChapterTitle differs in case, so it is not taken as the title and does not
    // overwrite the empty one.
    EXPECT_EQ(chapters[1]->chapterTitle, ""); // present and empty, not absent
    EXPECT_EQ(chapters[2]->chapterId, 47);    // the later element wins
}

TEST(StoryIndexReader, RefusedValueDropsTheRouteBeingRead)
{
    auto read = readIndex("<g>\n<routes>\n"
                          "<r><routeId>1</routeId></r>\n"
                          "<r><routeId>2</routeId><stories><s><chapters>\n"
                          "<c><chapterId>4x</chapterId></c>\n"
                          "</chapters></s></stories></r>\n"
                          "<r><routeId>3</routeId></r>\n"
                          "</routes></g>");
    ASSERT_FALSE(read.result.ok());
    const auto& error = read.result.error();
    EXPECT_EQ(error.file, "XML/main");
    EXPECT_EQ(error.line, 5);
    EXPECT_EQ(error.element, "chapterId");
    EXPECT_EQ(error.text, "4x");
    EXPECT_EQ(error.describe(), "XML/main:5: <chapterId> holds \"4x\", which is not an integer");
    // Route 1 was complete before the error and stays. Route 2 is dropped whole although its own
    // id was valid, and reading stops there, so route 3 is never added.
    ASSERT_EQ(read.game.routes.size(), 1u);
    EXPECT_EQ(read.game.routes[0]->routeId, 1);
}

TEST(StoryIndexReader, DocumentWithoutRootIsAnError)
{
    // An empty file, a lone declaration, blanks and a lone comment all parse to a document with no
    // element to start from, and each must end in the same error.
    for (const char* xml : {"", "<?xml version=\"1.0\"?>", "   ", "<!-- only a comment -->"}) {
        auto read = readIndex(xml);
        ASSERT_FALSE(read.result.ok()) << xml;
        EXPECT_EQ(read.result.error().file, "XML/main");
        EXPECT_NE(read.result.error().message.find("no root element"), std::string::npos);
    }
}

TEST(StoryIndexReader, RefusedGameIdIsAnError)
{
    // An element that is present but empty is refused as an integer, whereas leaving gameID out
    // altogether is accepted, as the tests above without one show.
    auto read = readIndex("<g><gameID></gameID></g>");
    ASSERT_FALSE(read.result.ok());
    EXPECT_EQ(read.result.error().element, "gameID");
}

} // namespace
