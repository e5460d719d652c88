// A new author's first stories: the small story of the story format's guide, taken from
// the guide itself, lints clean and its tests pass, and the guide's tables are the game's
// own; one route of a few chapters written in the plain-text story format becomes a
// content folder that lints clean and plays.
#include "run_program.h"

#include "core/chapter_catalogue.h"
#include "state/state_trigger_tables.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using novel::testing::kProgramFolder;
using novel::testing::runShell;
using novel::testing::TempFolder;

// The guide is read from the source tree while the test runs, one folder above
// NOVEL_TEST_SOURCE_DIR, so a change to its prose or tables alone can fail these tests.
const std::filesystem::path kGuide = std::filesystem::path(NOVEL_TEST_SOURCE_DIR) / ".." / "docs" / "story-format.md";

// The files the guide shows: each "File `PATH`" followed by a fenced block.
std::map<std::string, std::string> guideFiles(const std::string& guide)
{
    // Keyed by the path as the guide prints it; a path shown twice keeps the later block.
    std::map<std::string, std::string> files;
    // Group 1 is the path. The paragraph around it may wrap over several lines, but none of these
    // may start with a backtick, and one blank line must stand between it and the fence. So "File
    // `a/b.xml` holds" / "the list." / blank / "```xml" is found as a/b.xml, while a fence right
    // under the paragraph is not.
    static const std::regex file("File `([^`]+)`[^\\n]*(?:\\n[^`\\n][^\\n]*)*\\n\\n```[a-z]*\\n");
    for (auto it = std::sregex_iterator(guide.begin(), guide.end(), file); it != std::sregex_iterator(); ++it) {
        // The match takes in the newline after the opening fence, so its end is the first
        // character of the file's text.
        const std::size_t start = std::size_t(it->position() + it->length());
        // The block ends at the next three backticks wherever they stand, so a file shown in the
        // guide cannot hold three backticks itself. Its last newline is kept.
        const std::size_t end = guide.find("```", start);
        files[(*it)[1]] = guide.substr(start, end - start);
    }
    return files;
}

TEST(StoryFormat, TheGuidesSmallStoryLintsCleanAndItsTestsPass)
{
    const std::string guide = novel::testing::readFile(kGuide);
    ASSERT_FALSE(guide.empty()) << kGuide;
    const auto files = guideFiles(guide);
    // A reworded "File" line that the pattern no longer matches is caught here by its path, before
    // it can turn up as a confusing lint error.
    for (const char* expected :
         {"Resources/XML/main.xml", "Resources/XML/chapter_44.xml", "Resources/XML/chapter_351.xml",
          "tests/sorei_stays.novel-test", "tests/sorei_goes_home.novel-test", "tests/tomaru.novel-test"})
        ASSERT_TRUE(files.count(expected)) << expected << " is not shown in the guide";

    TempFolder folder;
    // All files found are written, not only the six named above, and their paths count from the
    // content folder.
    for (const auto& [path, text] : files)
        folder.write("content/" + path, text);
    // The media the guide says to put beside it.
    const std::filesystem::path demo = NOVEL_TEST_CONTENT_DIR;
    for (const char* media : {"Resources/AudioClips/AudioClipgui.ogg", "Resources/game_settings.json"})
        folder.write(std::string("content/") + media, novel::testing::readFile(demo / media));
    const std::string content = (folder.path() / "content").string();

    auto lint = runShell(kProgramFolder + "novel lint --content " + content, folder);
    EXPECT_EQ(lint.status, 0) << lint.out;
    // Chapters 44 and 351 are the two counted here. The catalogue has 153, which leaves the 151
    // absent ones of the next check, so a chapter added to the guide or to the catalogue changes
    // these figures.
    EXPECT_NE(lint.out.find("lint: 0 error(s), 1 warning(s) in 2 chapter(s)"), std::string::npos) << lint.out;
    EXPECT_NE(lint.out.find("story in progress: 151 of 153 catalogue chapter(s) are absent"), std::string::npos)
        << lint.out;

    auto tests = runShell(kProgramFolder + "novel test --content " + content, folder);
    EXPECT_EQ(tests.status, 0) << tests.out << tests.err;
    // One for each .novel-test file the guide shows; a fourth one in the guide needs a new count
    // here.
    EXPECT_NE(tests.out.find("3 passed, 0 failed"), std::string::npos) << tests.out;
}

TEST(StoryFormat, TheGuidesTablesAreTheGamesOwn)
{
    const std::string guide = novel::testing::readFile(kGuide);
    // Rows are compared as plain text, so spacing and column order in the guide must be exactly as
    // built below. The check goes from the game's rows to the guide, not back.
    auto has = [&](const std::string& row) { return guide.find(row) != std::string::npos; };
    for (const auto& row : novel::kChapterCatalogueRows) {
        // An empty name is spelled out in the guide's table, and the start note shares the cell
        // with it, as in "(empty); the game starts here".
        std::string menu = row.returnScene.empty() ? "(empty)" : std::string(row.returnScene);
        if (row.isGameStart)
            menu += "; the game starts here";
        EXPECT_TRUE(has("| " + std::to_string(row.chapterId) + " | " + std::to_string(row.firstSceneSeriesId) + " | " +
                        std::to_string(row.firstSceneId) + " | " + menu + " |\n"))
            << "chapter " << row.chapterId;
    }
    // Scene, series, chapter: the reverse of the order in the chapter table above, as the guide
    // prints its route ends.
    auto target = [](const novel::EndingTarget& t) {
        return std::to_string(t.sceneId) + " / " + std::to_string(t.sceneSeriesId) + " / " +
            std::to_string(t.chapterId);
    };
    // The bar and newline at the end of the text belong to the check: a row with a further column
    // would not match.
    for (const auto& row : novel::kRouteEnds)
        EXPECT_TRUE(has("| " + std::to_string(row.triggerSceneId) + " | " + target(row.bad) + " | " +
                        target(row.normal) + " | " + target(row.happy) + " | " + std::to_string(row.goodEndingPerc) +
                        " | " + std::to_string(row.happyEndingPerc) + " |\n"))
            << "route end " << row.triggerSceneId;
    // A missing flag reads "(none)" here, not "(empty)" as in the chapter table.
    for (const auto& row : novel::kStoryEnds)
        EXPECT_TRUE(has("| " + std::to_string(row.sceneId) + " | " +
                        (row.endFlag.empty() ? std::string("(none)") : std::string(row.endFlag)) + " | " +
                        std::string(row.menuScene) + " |\n"))
            << "story end " << row.sceneId;
}

TEST(StoryFormat, OneRouteOfTwoChaptersInPlainTextLintsAndPlays)
{
    TempFolder folder;
    // Each "==" heading begins a chapter. An indented line answers the choice above it, and the
    // unindented line after both choices is shown whichever was picked, as the script below checks
    // for the second.
    folder.write("story/sorei.txt",
                 "== main 1: The Lamp\n"
                 "@place harbour\n"
                 "Sorei: The lamp is lit early tonight.\n"
                 "* [3] It looks lonely up there.\n"
                 "  Sorei (smile): Lamps are never lonely. Keepers are.\n"
                 "* [5] Shall we climb up to it?\n"
                 "  Sorei (laugh): Tomorrow, when the fog lifts.\n"
                 "The boats come home one by one.\n"
                 "== main 2: The Fog\n"
                 "@place lighthouse\n"
                 "Sorei: You came back.\n");
    const std::string content = (folder.path() / "content").string();
    auto made = runShell(kProgramFolder + "novel-content --out " + content +
                             " --only xml,pictures,audio,settings --story " + (folder.path() / "story").string(),
                         folder);
    // Lint and play both need the folder this made, so the test stops here if it failed.
    ASSERT_EQ(made.status, 0) << made.err;

    auto lint = runShell(kProgramFolder + "novel lint --content " + content, folder);
    EXPECT_EQ(lint.status, 0) << lint.out;
    EXPECT_NE(lint.out.find("lint: 0 error(s), 1 warning(s) in 2 chapter(s)"), std::string::npos) << lint.out;

    // Option2 is the second choice, counted from one. The until line goes on from the first
    // chapter to the opening line of the second, which shows that the two are joined, and the last
    // until checks that the route ends in its menu scene.
    folder.write("first.script",
                 "set firstName text Ada\nset lastName text Lee\nplay 43\n"
                 "expect line Sorei \"The lamp is lit early tonight.\"\n"
                 "expect options It looks lonely up there.|Shall we climb up to it?\n"
                 "click Option2\n"
                 "expect line Sorei \"Tomorrow, when the fog lifts.\"\n"
                 "expect line * The boats come home one by one.\n"
                 "until line \"You came back.\"\n"
                 "until scene Main_Sorei_Story\n");
    auto played =
        runShell(kProgramFolder + "novel run --headless --content " + content + " --data " +
                     (folder.path() / "data").string() + " --script " + (folder.path() / "first.script").string(),
                 folder);
    // The checks are in the script, so the run's status carries their result and its output tells
    // which one failed.
    EXPECT_EQ(played.status, 0) << played.out << played.err;
}

} // namespace
