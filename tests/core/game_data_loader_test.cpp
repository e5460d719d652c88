/*
 * Runs the loader against story files held in memory and checks what it returns, what it logs and
 * how often it reads a file. The loader keeps one current chapter and one current scene, and most
 * tests follow how a request changes or keeps them. Creating it reads the index, which decides the
 * chapters that may be loaded. Switching chapters takes the series from the old one, so the order
 * of the calls in a test matters.
 */
#include "core/game_data_loader.h"

#include "story_fixtures.h"

#include "engine/core/debug_log.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using novel::GameDataLoader;
using novel::testing::chapterXml;
using novel::testing::FixtureFiles;
using novel::testing::indexXml;

// Compares whole lines, so a longer line that merely starts with the text is not counted.
long countLines(const engine::LogCapture& log, const std::string& line)
{
    return std::count(log.lines().begin(), log.lines().end(), line);
}

// The files are declared before the loader so that they are destroyed after it, since the loader
// is created from their source.
struct LoaderTest : ::testing::Test {
    FixtureFiles files;
    std::unique_ptr<GameDataLoader> loader;

    void SetUp() override
    {
        // Chapter 42 is listed here but gets no file, while 99 below has a file and no listing.
        files.put("XML/main", indexXml({41, 44, 45, 42}));
        // Series 294 holds scenes 64684 and 64685 and leads on to 295, which holds 64690. The
        // next-scene test walks across that link.
        files.put("XML/chapter_41", chapterXml({{294, {{64684, 1}, {64685, 2}}, 295}, {295, {{64690, 1}}}}));
        files.put("XML/chapter_44", chapterXml({{312, {{65524, 1}}}}));
        files.put("XML/chapter_45", chapterXml({{321, {{65554, 1}}}}));
        files.put("XML/chapter_99", chapterXml({{999, {{9999, 1}}}})); // a file the index does not list
        auto created = GameDataLoader::create(files.source());
        // A fatal failure in SetUp keeps the test body from running, so tests may use loader
        // without checking it.
        ASSERT_TRUE(created.ok()) << created.error().describe();
        loader = std::move(created).value();
    }

    // For requests expected to succeed: a failure is reported here and gives null. Tests that
    // expect an error call GetChapter themselves.
    std::shared_ptr<novel::ChapterModel> chapter(int id)
    {
        auto result = loader->GetChapter(id);
        EXPECT_TRUE(result.ok()) << result.error().describe();
        return result.ok() ? result.value() : nullptr;
    }
};

TEST_F(LoaderTest, StartsWithEmptyRecordsAndTheIndexRead)
{
    EXPECT_EQ(loader->gameId(), 7);
    EXPECT_EQ(loader->GetGameData()->routes.size(), 1u);
    EXPECT_EQ(loader->GetCurrentChapter()->chapterId, 0);
    EXPECT_FALSE(loader->GetCurrentChapter()->_sceneSeries);
    auto empty = loader->GetCurrentScene();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->sceneID, 0);
    EXPECT_EQ(loader->GetScene(0), empty); // answered without a lookup
    EXPECT_FALSE(loader->GetScene(64684)); // no chapter loaded yet
    // The failed lookup above also cleared the current scene, which was the empty record until
    // then.
    EXPECT_FALSE(loader->GetCurrentScene());
}

TEST_F(LoaderTest, CurrentChapterIsAnsweredFromMemory)
{
    engine::LogCapture log;
    auto first = chapter(41);
    auto second = chapter(41);
    EXPECT_EQ(first, second);
    // Both requests are logged, but the second neither logs a load nor reads the file.
    EXPECT_EQ(countLines(log, "Data Loader Getting Chapter: 41"), 2);
    EXPECT_EQ(countLines(log, "Loading Resource: XML/chapter_41"), 1);
    EXPECT_EQ(files.reads("XML/chapter_41"), 1);
    EXPECT_TRUE(first->isGameStart);
    EXPECT_EQ(first->_sceneSeries->size(), 2u);
}

TEST_F(LoaderTest, SwitchingChaptersDropsSeriesAndRereads)
{
    auto c44 = chapter(44);
    // Holding the old series keeps its memory in use, so the fresh one cannot get the same address
    // and the comparison below means something.
    auto oldSeries = c44->_sceneSeries->at(0);
    auto c45 = chapter(45);
    EXPECT_FALSE(c44->_sceneSeries);
    ASSERT_TRUE(c45->_sceneSeries);
    // The chapter object is the same as before; its series were dropped on leaving and are read
    // from the file again.
    EXPECT_EQ(chapter(44), c44);
    EXPECT_EQ(files.reads("XML/chapter_44"), 2);
    EXPECT_FALSE(c45->_sceneSeries);
    ASSERT_TRUE(c44->_sceneSeries);
    EXPECT_NE(c44->_sceneSeries->at(0), oldSeries); // a fresh set
    EXPECT_EQ(loader->GetSceneSeries(312), c44->_sceneSeries->at(0));
    EXPECT_EQ(oldSeries->sceneSeriesId, 312); // the old one is still usable
}

// With nothing loaded the current chapter has id 0, so the request is answered from memory without
// a load line. Once 44 is current the ids differ and a load is logged, yet 44 stays current and
// keeps its series.
TEST_F(LoaderTest, ChapterZeroKeepsTheCurrentChapter)
{
    {
        engine::LogCapture log;
        auto none = chapter(0);
        EXPECT_EQ(none->chapterId, 0);
        EXPECT_FALSE(log.containsPrefix("Loading Resource: "));
    }
    auto c44 = chapter(44);
    engine::LogCapture log;
    EXPECT_EQ(chapter(0), c44);
    EXPECT_TRUE(log.contains("Data Loader Getting Chapter: 0"));
    EXPECT_TRUE(log.contains("Loading Resource: XML/chapter_0"));
    EXPECT_TRUE(c44->_sceneSeries);
}

// The index decides, not the presence of a file: chapter 99 could be read, but its file is never
// opened.
TEST_F(LoaderTest, UnlistedChapterIsLockedAndChangesNothing)
{
    auto c44 = chapter(44);
    engine::LogCapture log;
    auto unlisted = chapter(99);
    ASSERT_TRUE(unlisted);
    EXPECT_EQ(unlisted->chapterId, 99);
    EXPECT_TRUE(unlisted->chapterIsLocked);
    EXPECT_FALSE(unlisted->_sceneSeries);
    EXPECT_EQ(loader->GetCurrentChapter(), c44);
    ASSERT_TRUE(c44->_sceneSeries);
    EXPECT_EQ(c44->_sceneSeries->size(), 1u); // nothing of chapter 99 appended
    EXPECT_EQ(files.reads("XML/chapter_99"), 0);
    EXPECT_TRUE(log.contains("Data Loader Error: XML/chapter_99: chapter 99 is not listed in XML/main"));

    // Loading directly reports the error, whereas GetChapter answered the same id with a locked,
    // empty chapter.
    auto direct = loader->loadChapter(99);
    EXPECT_FALSE(direct.ok());
    EXPECT_EQ(loader->GetCurrentChapter(), c44);
}

TEST_F(LoaderTest, SceneLookupsWorkOnTheCurrentChapter)
{
    chapter(41);
    auto scene = loader->GetScene(64685);
    ASSERT_TRUE(scene);
    EXPECT_EQ(loader->GetCurrentScene(), scene);
    // Scene 64685 is the last of series 294, so the search goes on to series 295 and finds its
    // first scene.
    EXPECT_EQ(loader->GetNextScene(64685, 294)->sceneID, 64690); // across nextSeriesID
    EXPECT_EQ(loader->GetFirstSceneOfSeries(295)->sceneID, 64690);
    // An unknown series gives the empty scene with id 0 here, but a null pointer from
    // GetSceneSeries.
    EXPECT_EQ(loader->GetFirstSceneOfSeries(4711)->sceneID, 0);
    EXPECT_FALSE(loader->GetSceneSeries(4711));

    // The current scene is kept across a chapter switch and answered by id.
    chapter(44);
    EXPECT_EQ(loader->GetScene(64685), scene);
    // A miss clears the current scene, so the one carried over from chapter 41 is gone afterwards.
    EXPECT_FALSE(loader->GetScene(4711));
    EXPECT_FALSE(loader->GetCurrentScene());
    EXPECT_EQ(loader->GetScene(65524)->sceneID, 65524);
}

TEST_F(LoaderTest, BrokenChapterFileReachesTheCaller)
{
    files.remove("XML/chapter_45");
    // Makes 41 current first, so that asking for 45 is a switch that has to read the missing file.
    chapter(41);

    auto missing = loader->GetChapter(45);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().file, "XML/chapter_45");
    // The switch takes effect even though the read failed: 45 is now current, with no series.
    EXPECT_EQ(loader->GetCurrentChapter()->chapterId, 45);
    EXPECT_FALSE(loader->GetCurrentChapter()->_sceneSeries);

    // Chapter 41 was left above, so it is read again and this new content is seen. Its first
    // series is complete and the second is refused, which leaves one series in the current
    // chapter.
    files.put("XML/chapter_41",
              "<c><sceneSerieses><s><sceneSeriesId>294</sceneSeriesId></s><s><nextSeriesID>?</nextSeriesID></s>"
              "</sceneSerieses></c>");
    engine::LogCapture log;
    auto refused = loader->GetChapter(41);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().element, "nextSeriesID");
    EXPECT_TRUE(log.containsPrefix("Data Loader Error: XML/chapter_41:1: <nextSeriesID>"));
    auto partial = loader->GetCurrentChapter();
    EXPECT_EQ(partial->chapterId, 41);
    ASSERT_TRUE(partial->_sceneSeries);
    EXPECT_EQ(partial->_sceneSeries->size(), 1u);
}

TEST(LoaderCreate, IndexFaultsMeanNoLoader)
{
    struct Case {
        const char* name;
        // No value means that the index file is never put in place, which differs from a file
        // without a root element.
        std::optional<std::string> index;
        const char* message;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "XML/main: story file not found"},
        {"no root", std::string("<!-- empty -->"), "XML/main: no root element"},
        {"refused", std::string("<g>\n<gameID>seven</gameID></g>"),
         "XML/main:2: <gameID> holds \"seven\", which is not an integer"},
    };
    for (const auto& c : cases) {
        FixtureFiles files;
        if (c.index)
            files.put("XML/main", *c.index);
        // A fault in the index shows up here, as an error in place of a loader, and its
        // description names the file and, for a refused value, the line.
        auto created = GameDataLoader::create(files.source());
        ASSERT_FALSE(created.ok()) << c.name;
        EXPECT_EQ(created.error().describe(), c.message) << c.name;
    }
}

} // namespace
