/*
 * Checks how a story becomes a Graphviz graph, from parsing the filter text through building DOT
 * text to the command that writes DOT or SVG and returns a status. GraphTest writes a fresh
 * fixture folder before each of its tests and loads it into content, so the DOT tests and the
 * command tests see the same small story. Results are judged by exact node and edge spellings, so
 * a change of output format has to be matched here. The last test reads the generated demo story
 * and is skipped where that is absent.
 */
#include "app/graph.h"

#include "content_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using novel::GraphFilter;
using novel::testing::ContentFixture;
using novel::testing::TempFolder;

TEST(StoryGraph, Filters)
{
    struct Case {
        const char* text;
        bool ok;
        std::optional<int> chapter;
        std::optional<int> routeId;
        std::optional<std::string> route;
    };
    // A number after route: fills routeId and other text fills route, so route:2 gives 2 and
    // route:Sorei gives the name. Empty text is a valid filter with nothing set, while an empty or
    // negative id is refused.
    const Case cases[] = {
        {"", true, {}, {}, {}},           {"chapter:44", true, 44, {}, {}},
        {"route:2", true, {}, 2, {}},     {"route:Sorei", true, {}, {}, "Sorei"},
        {"chapter:x", false, {}, {}, {}}, {"chapter:-1", false, {}, {}, {}},
        {"chapter:", false, {}, {}, {}},  {"route:", false, {}, {}, {}},
        {"story:3", false, {}, {}, {}},
    };
    for (const auto& c : cases) {
        auto parsed = novel::parseGraphFilter(c.text);
        ASSERT_EQ(parsed.ok(), c.ok) << c.text;
        // A refused filter has no value to read, so the case ends once its error is seen to show
        // the chapter:ID form.
        if (!c.ok) {
            EXPECT_NE(parsed.error().find("chapter:ID"), std::string::npos);
            continue;
        }
        EXPECT_EQ(parsed->chapterId, c.chapter) << c.text;
        EXPECT_EQ(parsed->routeId, c.routeId) << c.text;
        EXPECT_EQ(parsed->route, c.route) << c.text;
    }
}

GraphFilter chapterOnly(int chapterId)
{
    GraphFilter filter;
    filter.chapterId = chapterId;
    return filter;
}

struct GraphTest : ::testing::Test {
    TempFolder folder;
    novel::StoryContent content;
    void SetUp() override
    {
        ContentFixture fixture;
        // Only option 1 gets a name and points. Option 2 stays unnamed, which lets one story show
        // both kinds of edge label.
        fixture.replace(
            "Resources/XML/chapter_1.xml", "<o><optionID>1</optionID>",
            "<o><optionID>1</optionID><optionName>Say \"yes\"</optionName><awardGamePoints>3</awardGamePoints>");
        fixture.writeTo(folder);
        content = novel::readStoryContent(folder.path());
    }
    std::string dot(const GraphFilter& filter)
    {
        auto result = novel::storyGraphDot(content, filter);
        EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error());
        // Empty text would pass every check that something is not drawn, so the expectation above
        // is what reports a failed graph.
        return result.ok() ? *result : "";
    }
};

TEST_F(GraphTest, DrawsChaptersSeriesContinuationsAndOptions)
{
    const std::string all = dot({});
    EXPECT_NE(all.find("subgraph cluster_1 {"), std::string::npos) << all;
    EXPECT_NE(all.find("subgraph cluster_2 {"), std::string::npos);
    EXPECT_NE(all.find("s1_100 -> s1_101;"), std::string::npos);
    // Options with their points; the quote in the option's text is escaped.
    EXPECT_NE(all.find("s1_101 -> s2_200 [label=\"Say \\\"yes\\\" (+3)\""), std::string::npos) << all;
    EXPECT_NE(all.find("s1_101 -> s1_100 [label=\"option 2\""), std::string::npos);
    EXPECT_EQ(all.find("[label=\"chapter 2\\nseries 200\""), std::string::npos); // drawn, so no stub
}

TEST_F(GraphTest, OneChapterShowsJumpsOutAsStubs)
{
    const std::string one = dot(chapterOnly(1));
    EXPECT_EQ(one.find("cluster_2"), std::string::npos);
    EXPECT_NE(one.find("s2_200 [label=\"chapter 2\\nseries 200\", style=dashed]"), std::string::npos) << one;

    // An unknown chapter is an error, not an empty graph.
    EXPECT_FALSE(novel::storyGraphDot(content, chapterOnly(99)).ok());
}

TEST_F(GraphTest, WritesDotOrSvgFiles)
{
    std::ostringstream out, err;
    // Status 2 covers both an unsupported file ending and a filter that does not parse.
    EXPECT_EQ(novel::runGraph(folder.path(), folder.path() / "story.png", "", out, err), 2);
    EXPECT_EQ(novel::runGraph(folder.path(), "", "chapter:zero", out, err), 2);

    const auto dotFile = folder.path() / "story.dot";
    ASSERT_EQ(novel::runGraph(folder.path(), dotFile, "route:1", out, err), 0) << err.str();
    std::ifstream dotIn(dotFile);
    std::string first;
    std::getline(dotIn, first);
    EXPECT_EQ(first, "digraph story {");

    // The DOT checks above need no Graphviz, so they have already run when the SVG half is
    // skipped.
    if (std::system("command -v dot > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Graphviz's dot is not installed";
    const auto svgFile = folder.path() / "story.svg";
    ASSERT_EQ(novel::runGraph(folder.path(), svgFile, "", out, err), 0) << err.str();
    std::ifstream svgIn(svgFile);
    std::stringstream svg;
    svg << svgIn.rdbuf();
    EXPECT_NE(svg.str().find("<svg"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(svgFile.string() + ".dot.tmp"));
}

TEST(StoryGraphDemo, RouteByNameKeepsToThatRoute)
{
    const std::filesystem::path demo = std::filesystem::path(NOVEL_TEST_CONTENT_DIR);
    if (!std::filesystem::exists(demo / "Resources" / "XML" / "main.xml"))
        GTEST_SKIP() << "no generated demo content in " << demo;
    std::ostringstream out, err;
    ASSERT_EQ(novel::runGraph(demo, "", "route:Tomaru", out, err), 0) << err.str();
    const std::string text = out.str();
    // The space after the number keeps a longer id, such as 3510, from matching.
    EXPECT_NE(text.find("subgraph cluster_351 "), std::string::npos);
    EXPECT_NE(text.find("ending"), std::string::npos); // the route end's three branches
    EXPECT_EQ(text.find("subgraph cluster_44 "), std::string::npos);
}

} // namespace
