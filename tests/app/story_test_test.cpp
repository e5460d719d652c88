// Story tests: each expectation passing and failing with its message, `until` giving up
// at its bounds, `novel test` giving the same lines run one at a time or side by side,
// coverage figures on a small story counted by hand, and the JUnit report read back.
#include "app/story_test_runner.h"
#include "engine/render/text_layout.h"
#include "run_program.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <regex>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using novel::testing::readFile;
using novel::testing::runShell;
using novel::testing::TempFolder;

// Chapter 43 (a catalogue chapter, so it plays at its catalogue start 301/65514): two
// lines, a choice of Left (series 302, one scene) or Right (series 303, two scenes).
void writeStory(const TempFolder& folder)
{
    // One route with one story and one chapter: the coverage test below counts on this for its
    // total of 1 chapter and for reading routes[0] and perChapter[0].
    folder.write("content/Resources/XML/main.xml",
                 "<game><gameID>7</gameID><routes><route><routeId>1</routeId><stories><story><storyId>11</storyId>"
                 "<storyName>Test</storyName><chapters><chapter><chapterId>43</chapterId><storyId>11</storyId>"
                 "</chapter></chapters></story></stories></route></routes></game>\n");
    // The text goes in unescaped, so it must not hold an ampersand or an angle bracket. Each scene
    // takes exactly one line of the file.
    auto scene = [](int id, int series, int order, const char* text) {
        return "<scene><sceneID>" + std::to_string(id) + "</sceneID><sceneSeriesID>" + std::to_string(series) +
            "</sceneSeriesID><dialogType>narration</dialogType><dialogText>" + text +
            "</dialogText><sceneDisplayOrder>" + std::to_string(order) + "</sceneDisplayOrder></scene>\n";
    };
    folder.write("content/Resources/XML/chapter_43.xml",
                 "<chapter><sceneSerieses>\n"
                 "<sceneSeries><sceneSeriesId>301</sceneSeriesId><scenes>\n" +
                     scene(65514, 301, 1, "Hello there.") + scene(65515, 301, 2, "Pick one.") +
                     "</scenes><sceneOptions>\n"
                     "<sceneOption><optionID>1</optionID><optionName>Left</optionName>"
                     "<jumpToSceneSeriesID>302</jumpToSceneSeriesID><stackOrder>1</stackOrder></sceneOption>\n"
                     "<sceneOption><optionID>2</optionID><optionName>Right</optionName>"
                     "<jumpToSceneSeriesID>303</jumpToSceneSeriesID><stackOrder>2</stackOrder></sceneOption>\n"
                     "</sceneOptions></sceneSeries>\n"
                     "<sceneSeries><sceneSeriesId>302</sceneSeriesId><scenes>\n" +
                     scene(3021, 302, 1, "You went left.") +
                     "</scenes></sceneSeries>\n"
                     "<sceneSeries><sceneSeriesId>303</sceneSeriesId><scenes>\n" +
                     scene(3031, 303, 1, "You went right.") + scene(3032, 303, 2, "The end.") +
                     "</scenes></sceneSeries>\n"
                     "</sceneSerieses></chapter>\n");
}

const std::string kNamed = "set firstName text Ada\nset lastName text Lee\nplay 43\n";

// What one run of a script left behind: its exit status, the expectations that failed in the order
// they were reported, and its text for messages.
struct PlayedScript {
    int status;
    std::vector<nlohmann::json> failures; // expect_failed events
    // Standard output followed by standard error.
    std::string out;
};

// Runs the script in a process of its own over the folder's story and picks the failed
// expectations out of the events it prints, one JSON object a line. The story must have been
// written first.
PlayedScript play(const TempFolder& folder, const std::string& script)
{
    folder.write("case.script", script);
    auto done = runShell(novel::testing::kProgramFolder + "novel run --headless --content " +
                             (folder.path() / "content").string() + " --data " + (folder.path() / "data").string() +
                             " --keep-going --script " + (folder.path() / "case.script").string(),
                         folder);
    // The names and the position a script sets would otherwise still be there for the next one,
    // and the cases that expect to be asked for a player name would find one already saved.
    std::filesystem::remove_all(folder.path() / "data");
    PlayedScript run {done.status, {}, done.out + done.err};
    std::istringstream lines(done.out);
    for (std::string line; std::getline(lines, line);)
        if (auto event = nlohmann::json::parse(line, nullptr, false); event.value("event", "") == "expect_failed")
            run.failures.push_back(event);
    return run;
}

// In each case the expectation under test is the last line of its script, which is how the test
// knows the line number a failure must report.
TEST(StoryTest, EachExpectationPassesAndFailsWithItsMessage)
{
    TempFolder folder;
    writeStory(folder);
    struct Case {
        std::string script;
        std::string expected; // empty: the expectation holds
        // Read only when expected is not empty.
        std::string actual;
    };
    // A lone star as the speaker accepts anyone, an empty quoted name is narration, and a star at
    // the end of a text accepts any ending. Once an expectation has matched a line, the next one
    // looks past it: after "Hello*" the second expect finds "Pick one." without a tap in the
    // script, and expecting options there fails because that line came instead. In the messages a
    // star speaker stays bare, while names and texts are quoted.
    const Case cases[] = {
        {kNamed + "expect line * Hello there.", "", ""},
        {kNamed + "expect line \"\" Hello*\nexpect line * Pick one.", "", ""},
        {kNamed + "expect line Bob Hello there.", "line \"Bob\" \"Hello there.\"", "line \"\" \"Hello there.\""},
        {kNamed + "expect line * Goodbye*", "line * \"Goodbye*\"", "line \"\" \"Hello there.\""},
        {kNamed + "until line Pick*\nexpect options Left|Right", "", ""},
        {kNamed + "until line Pick*\nexpect options Left|Up", "options Left|Up", "options Left|Right"},
        {kNamed + "expect line * Hello*\nexpect options Left|Right", "options Left|Right",
         "line \"\" \"Pick one.\" shown instead"},
        {kNamed + "expect scene Game_Play", "", ""},
        {kNamed + "expect scene Main_Menu", "scene Main_Menu", "scene Game_Play"},
        {kNamed + "expect pref SavedChapterId 43", "", ""},
        {kNamed + "expect pref SavedSceneId 1", "pref SavedSceneId 1", "pref SavedSceneId 65514"},
        {kNamed + "expect pref NoSuchKey 1", "pref NoSuchKey 1", "pref NoSuchKey absent"},
        {kNamed + "expect inspect Game_PlayController series 301", "", ""},
        {kNamed + "expect inspect Game_PlayController text Hello*", "", ""},
        {kNamed + "expect inspect Game_PlayController scene 9", "inspect Game_PlayController scene 9",
         "inspect Game_PlayController scene 65514"},
        {kNamed + "expect inspect Nobody scene 9", "inspect Nobody scene 9",
         "inspect Nobody scene no object named Nobody"},
        // Without a player name, play asks for one first; an empty one is refused.
        {"play 43\nexpect scene Main_PlayerName\nclick savePlayerName\nexpect message Warning Please enter*", "", ""},
        {"play 43\nclick savePlayerName\nexpect message * Welcome", "message * \"Welcome\"",
         "message \"Warning\" \"Please enter a player first and last name.\""},
        {kNamed + "expect message * Hi", "message * \"Hi\"", "no message shown"},
        {kNamed + "until options\nclick Option2\nuntil line The end.\nexpect scene Game_Play", "", ""},
        // After a choice, the next line is the first one the choice leads to.
        {kNamed + "until options\nclick Option2\nexpect line * You went right.\nexpect line * The end.", "", ""},
        {kNamed + "until options\nclick Option1\nexpect line * You went right.", "line * \"You went right.\"",
         "line \"\" \"You went left.\""},
    };
    for (const auto& c : cases) {
        PlayedScript run = play(folder, c.script);
        // A case that holds must show it twice, by status 0 and by the absence of failure events;
        // the checks after this block are for failing cases only.
        if (c.expected.empty()) {
            EXPECT_EQ(run.status, 0) << c.script << "\n" << run.out;
            EXPECT_TRUE(run.failures.empty()) << c.script << "\n" << run.out;
            continue;
        }
        EXPECT_EQ(run.status, 1) << c.script;
        // Stops the whole test unless there is exactly one failure, since the checks after it read
        // the first element.
        ASSERT_EQ(run.failures.size(), 1u) << c.script << "\n" << run.out;
        const auto& failure = run.failures[0];
        // No script here ends in a newline, so the newlines before its last line plus one give
        // that line's number: kNamed and one expectation make 3 + 1 = 4, with an until line
        // between them 4 + 1 = 5.
        EXPECT_EQ(failure.value("line", 0), int(std::count(c.script.begin(), c.script.end(), '\n')) + 1) << c.script;
        EXPECT_EQ(failure.value("expected", ""), c.expected) << c.script;
        EXPECT_EQ(failure.value("actual", ""), c.actual) << c.script;
    }
}

// The events of a headless run, by kind.
std::vector<nlohmann::json> eventsOf(const std::string& out, const std::string& kind)
{
    // Kept in the order they were printed, so the first element is the first event of that kind.
    std::vector<nlohmann::json> found;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (auto event = nlohmann::json::parse(line, nullptr, false); event.value("event", "") == kind)
            found.push_back(event);
    return found;
}

// A chapter broken while the author works: the reload names the line, before the
// chapter was ever played too, and playing what failed to read shows why.
TEST(StoryTest, ABrokenChapterIsNamedWithItsLineOnReloadAndInPlay)
{
    TempFolder folder;
    writeStory(folder);
    const auto chapter = folder.path() / "content/Resources/XML/chapter_43.xml";
    // Both breaks below start from this text, so the second is not made on top of the first.
    const std::string good = readFile(chapter);
    // The text to replace must occur in the story: a failed search gives npos, and replace throws
    // for that position. Only the first occurrence changes, which is the scene's own line.
    auto broken = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        folder.write("content/Resources/XML/chapter_43.xml", text);
    };

    // Broken markup on line 4, reloaded on the play screen and before any chapter was read.
    broken("<sceneID>65515</sceneID>", "<sceneID>65515</scene>");
    // The second script never plays anything, it only sets the saved chapter, and its reload must
    // still name chapter 43. It is wrapped in std::string because both elements of the list must
    // have one type.
    for (const std::string& script : {kNamed + "reload\n", std::string("set SavedChapterId int 43\nreload\n")}) {
        auto reloads = eventsOf(play(folder, script).out, "reload");
        ASSERT_EQ(reloads.size(), 1u) << script;
        // The default is true, so an event without the field fails the check instead of passing
        // it.
        EXPECT_FALSE(reloads[0].value("ok", true)) << script;
        EXPECT_TRUE(reloads[0].value("error", "").starts_with("XML/chapter_43:4: the XML is broken here"))
            << script << reloads[0].dump();
    }

    // A value refused on line 3: the play screen shows the error, not an empty line.
    broken("<sceneID>65514</sceneID>", "<sceneID>65x14</sceneID>");
    // The markup is well formed this time and only the number is not, so the message must come
    // from reading the value. It arrives as the text of the first line event.
    auto lines = eventsOf(play(folder, kNamed + "frames 30\n").out, "line");
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].value("text", "").find("XML/chapter_43:3: "), std::string::npos) << lines[0].dump();
}

TEST(StoryTest, UntilGivesUpAtItsBounds)
{
    TempFolder folder;
    writeStory(folder);
    struct Case {
        std::string line;
        // Only the beginning is compared, because the figures that follow depend on how far the
        // run got.
        std::string actualStart;
    };
    // With both bounds given, the one reached first ends the wait: 2 taps are over long before 5
    // s.
    const Case cases[] = {
        {"until scene Nowhere within 3 taps", "not within 3 taps and 0.3 s"},
        {"until line Never within 1 seconds", "not within "},
        {"until line Never within 2 taps 5 s", "not within 2 taps"},
    };
    for (const auto& c : cases) {
        PlayedScript run = play(folder, kNamed + c.line);
        ASSERT_EQ(run.failures.size(), 1u) << c.line << "\n" << run.out;
        // Searching backwards from position 0 can match only at the start, so 0 means that the
        // text begins this way.
        EXPECT_EQ(run.failures[0].value("expected", "").rfind("until ", 0), 0u);
        EXPECT_EQ(run.failures[0].value("actual", "").rfind(c.actualStart, 0), 0u) << run.failures[0].dump();
    }
    // The seconds bound counts game time: a second is a second, however many taps.
    PlayedScript timed = play(folder, kNamed + "until line Never within 1 seconds");
    // The figures are read from the first failure below, so there must be one.
    ASSERT_EQ(timed.failures.size(), 1u);
    std::smatch figures;
    const std::string actual = timed.failures[0].value("actual", "");
    // The first group is the taps and the second the seconds; only the seconds are checked.
    ASSERT_TRUE(std::regex_search(actual, figures, std::regex("within (\\d+) taps and ([0-9.]+) s"))) << actual;
    // Three taps come to 0.3 s in the first case above, so one tap is 0.1 s and the wait can end
    // about one tap away from the full second. The margin of 0.11 allows for that and for
    // rounding.
    EXPECT_NEAR(std::stod(figures[2]), 1.0, 0.11);
}

// Two tests that pass and one that fails. The failing one lies in a subfolder, so the runner has
// to look below the tests folder itself. Sorted by path they are left, nested/broken, start, the
// order in which the runner is expected to report them.
void writeTests(const TempFolder& folder)
{
    folder.write("content/tests/left.novel-test",
                 kNamed +
                     "until options\nexpect options Left|Right\nclick Option1\n"
                     "expect line * You went left.\n");
    folder.write("content/tests/nested/broken.novel-test", kNamed + "expect line * Goodbye\n");
    folder.write("content/tests/start.novel-test", kNamed + "expect line * Hello there.\n");
}

// Durations differ from run to run, so they are cut before outputs are compared: " (0.12 s)" goes,
// with the space before it. A time without parentheses stays.
std::string withoutTimes(std::string text) { return std::regex_replace(text, std::regex(" \\([0-9.]+ s\\)"), ""); }

TEST(StoryTest, JUnitReportIsWellFormedWhateverBytesAFailureHolds)
{
    // The name holds a byte that never occurs in UTF-8. The message mixes a proper accented letter
    // with a two-byte sequence cut short, an encoded surrogate, a control character, markup
    // characters and U+FFFF, each of which a report has to treat in its own way.
    std::vector<novel::StoryTestResult> results = {
        {"ok.novel-test", true, "", 0.1},
        {"bad\xff.novel-test", false,
         "bad.novel-test:3: expected \"caf\xC3\xA9\" got \"\xC3(\xED\xA0\x80\x01<&>\xEF\xBF\xBF\"", 0.2}};
    const std::string xml = novel::junitXml(results);
    // Passing the finished report through validUtf8 must change nothing.
    EXPECT_EQ(engine::validUtf8(xml), xml) << "bytes that are not UTF-8 were copied";
    // This character and U+FFFF below are correct UTF-8 but not allowed in XML 1.0, so the check
    // above does not cover them.
    EXPECT_EQ(xml.find('\x01'), std::string::npos);
    EXPECT_EQ(xml.find("\xEF\xBF\xBF"), std::string::npos);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    // The case is looked up by its cleaned name, in which the one bad byte has become one
    // replacement character.
    auto failure = doc.child("testsuites")
                       .child("testsuite")
                       .find_child_by_attribute("testcase", "name", "bad\xEF\xBF\xBD.novel-test");
    ASSERT_TRUE(failure);
    // The accented letter is untouched. The cut sequence gives one replacement character, the
    // surrogate one for each of its three bytes, the control character a space, and U+FFFF one for
    // the whole character. The angle brackets and ampersand come back as written, since the parser
    // undoes their escapes.
    EXPECT_EQ(std::string(failure.child("failure").attribute("message").value()),
              "bad.novel-test:3: expected \"caf\xC3\xA9\" got \"\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD "
              "<&>\xEF\xBF\xBD\"");
}

TEST(StoryTest, RunnerGivesTheSameLinesSideBySideCoverageAndJUnit)
{
    TempFolder folder;
    writeStory(folder);
    writeTests(folder);
    const std::string base =
        novel::testing::kProgramFolder + "novel test --content " + (folder.path() / "content").string();
    const std::string json = (folder.path() / "coverage.json").string(), xml = (folder.path() / "junit.xml").string();
    // One test at a time, as the reference for the run below, which has a job for each of the
    // three tests and also writes both reports.
    auto serial = runShell(base + " --jobs 1", folder);
    auto parallel = runShell(base + " --jobs 3 --coverage " + json + " --junit " + xml, folder);
    // One failing test makes the whole run end with 1, even though the two others pass.
    EXPECT_EQ(serial.status, 1) << serial.out << serial.err;
    EXPECT_EQ(parallel.status, 1);
    const std::string content = (folder.path() / "content" / "tests").string();
    // The complete output in path order. A failure is named with its file and line, so the path
    // and the 4 are part of what is checked.
    EXPECT_EQ(withoutTimes(serial.out),
              "ok   " + content +
                  "/left.novel-test\n"
                  "FAIL " +
                  content +
                  "/nested/broken.novel-test:4: expected line * \"Goodbye\", but line \"\" \"Hello there.\"\n"
                  "ok   " +
                  content +
                  "/start.novel-test\n"
                  "2 passed, 1 failed\n");
    // The second run may print more after its summary because it also writes reports, so only as
    // much of it as the serial output is long is compared.
    EXPECT_EQ(withoutTimes(parallel.out).substr(0, withoutTimes(serial.out).size()), withoutTimes(serial.out));

    // By hand: left.novel-test shows 65514, 65515 and 3021 and picks Left; the others
    // only 65514. Of 3 series 2 (301, 302), of 5 scenes 3, of 2 options 1.
    auto report = nlohmann::json::parse(readFile(json));
    EXPECT_EQ(report["totals"]["chapters"], nlohmann::json({{"reached", 1}, {"total", 1}}));
    EXPECT_EQ(report["totals"]["series"], nlohmann::json({{"reached", 2}, {"total", 3}}));
    EXPECT_EQ(report["totals"]["scenes"], nlohmann::json({{"reached", 3}, {"total", 5}}));
    EXPECT_EQ(report["totals"]["options"], nlohmann::json({{"reached", 1}, {"total", 2}}));
    // The story has one route with one chapter, so the first entries are the only ones.
    const auto& chapter = report["routes"][0]["perChapter"][0];
    EXPECT_EQ(chapter["chapterId"], 43);
    std::vector<int> unreached;
    for (const auto& scene : chapter["unreachedScenes"]) {
        unreached.push_back(scene["sceneId"]);
        // Lines count from 1, so a 0 would mean that the place of the scene was not recorded.
        EXPECT_GT(scene["line"].get<int>(), 0);
    }
    // Both are in series 303, behind the choice nobody picked. The comparison includes their
    // order, which is that of the story.
    EXPECT_EQ(unreached, (std::vector<int> {3031, 3032}));

    pugi::xml_document junit;
    ASSERT_TRUE(junit.load_file(xml.c_str())) << readFile(xml);
    auto suite = junit.child("testsuites").child("testsuite");
    // The attributes are compared with the figures of the run, and the loop below counts the
    // testcase elements themselves, so the totals cannot differ from what is listed.
    EXPECT_EQ(suite.attribute("tests").as_int(), 3);
    EXPECT_EQ(suite.attribute("failures").as_int(), 1);
    int cases = 0;
    for (auto testcase : suite.children("testcase")) {
        ++cases;
        const std::string name = testcase.attribute("name").value();
        // A child that is not there converts to false, so this demands a failure element in the
        // broken test and forbids one in the others.
        EXPECT_EQ(bool(testcase.child("failure")), name.ends_with("broken.novel-test")) << name;
        if (auto failure = testcase.child("failure")) {
            EXPECT_NE(std::string(failure.attribute("message").value()).find("expected line * \"Goodbye\""),
                      std::string::npos);
        }
    }
    EXPECT_EQ(cases, 3);

    // The graph coloured by the same report: 302 reached through Left, 303 and Right not.
    auto graph = runShell(novel::testing::kProgramFolder + "novel graph --content " +
                              (folder.path() / "content").string() + " --coverage " + json,
                          folder);
    EXPECT_EQ(graph.status, 0) << graph.err;
    // A node is named by chapter and series, 43 and 302 here. The doubled backslash leaves a
    // backslash and an n in the output, which DOT itself turns into a line break.
    EXPECT_NE(graph.out.find("s43_302 [label=\"series 302\\n1 scene\", style=\"rounded,filled\", fillcolor=palegreen]"),
              std::string::npos)
        << graph.out;
    EXPECT_NE(
        graph.out.find("s43_303 [label=\"series 303\\n2 scenes\", style=\"rounded,filled\", fillcolor=mistyrose]"),
        std::string::npos);
    // These strings stop after the colour, without a closing bracket, so that the edge may carry
    // further attributes.
    EXPECT_NE(graph.out.find("s43_301 -> s43_302 [label=\"Left\", color=forestgreen"), std::string::npos);
    EXPECT_NE(graph.out.find("s43_301 -> s43_303 [label=\"Right\", color=firebrick"), std::string::npos);
    // The JUnit file exists and can be read but is not coverage JSON, so this tests the check of
    // the content rather than a missing file. The status is 2, as for a bad command line, not the
    // 1 of a failed test.
    auto notAReport = runShell(novel::testing::kProgramFolder + "novel graph --content " +
                                   (folder.path() / "content").string() + " --coverage " + xml,
                               folder);
    EXPECT_EQ(notAReport.status, 2);
    EXPECT_NE(notAReport.err.find("is not a coverage report"), std::string::npos) << notAReport.err;

    // One named test alone, and the HTML page.
    const std::string html = (folder.path() / "coverage.html").string();
    // The same option as for the JSON above; with a name ending in .html it gives a page. The
    // passing test is named alone, so the run ends with 0 although broken.novel-test is still in
    // the folder.
    auto one = runShell(base + " " + content + "/start.novel-test --coverage " + html, folder);
    EXPECT_EQ(one.status, 0) << one.out << one.err;
    EXPECT_NE(one.out.find("1 passed, 0 failed"), std::string::npos) << one.out;
    const std::string page = readFile(html);
    EXPECT_NE(page.find("Story coverage"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos) << "self-contained, nothing to run";
    EXPECT_NE(page.find("chapter_43.xml:"), std::string::npos) << "unreached scenes with file:line";

    // A path that is not there is a bad command line; a folder without a test is a
    // failed run, never a pass.
    auto none = runShell(base + " " + (folder.path() / "nothing").string(), folder);
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("nothing: no such file or folder"), std::string::npos) << none.err;
    std::filesystem::create_directories(folder.path() / "empty");
    // The folder exists this time, so the command line is good and the status is 1 instead of 2.
    auto empty = runShell(base + " " + (folder.path() / "empty").string(), folder);
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("no .novel-test scripts in " + (folder.path() / "empty").string()), std::string::npos)
        << empty.err;
}

} // namespace

namespace {

// The demo's own story tests pass and reach every option of the story.
TEST(StoryTest, DemoTestsPassAndCoverEveryOption)
{
    const std::filesystem::path demo = NOVEL_TEST_CONTENT_DIR;
    if (!std::filesystem::exists(demo / "tests"))
        GTEST_SKIP() << "no demo content with its tests in " << demo;
    TempFolder folder;
    const std::string json = (folder.path() / "coverage.json").string();
    auto done = runShell(
        novel::testing::kProgramFolder + "novel test --content " + demo.string() + " --coverage " + json, folder);
    EXPECT_EQ(done.status, 0) << done.out << done.err;
    EXPECT_NE(done.out.find(" passed, 0 failed"), std::string::npos) << done.out;
    auto report = nlohmann::json::parse(readFile(json));
    const auto& options = report["totals"]["options"];
    // Without this check a report that counted no options at all would pass the next one, as 0
    // equals 0.
    EXPECT_GT(options["total"].get<int>(), 0);
    EXPECT_EQ(options["reached"], options["total"]) << report["totals"].dump();
}

} // namespace

namespace {

// A browser on PATH (Debian's chromium), or the one NOVEL_CHROMIUM names.
std::string findChromium()
{
    // A variable set to nothing counts as not set, and the search goes on along PATH. A value that
    // is set is returned as given.
    if (const char* set = std::getenv("NOVEL_CHROMIUM"); set && *set)
        return set;
    // Without a PATH the list is empty and so is the result. Both names are tried in one folder
    // before the next, so the order of PATH decides before the order of names.
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        for (const char* name : {"chromium", "chromium-browser"})
            if (access((std::filesystem::path(folder) / name).c_str(), X_OK) == 0)
                return (std::filesystem::path(folder) / name).string();
    // Empty means no browser, on which the page test skips itself.
    return {};
}

// The coverage page of the demo's tests in a real browser: it loads without errors,
// shows the totals, and its picture is the README's (written to build/docs/).
TEST(CoveragePage, LoadsInABrowserAndShowsTheTotals)
{
    const std::string chromium = findChromium();
    if (chromium.empty())
        GTEST_SKIP() << "no chromium on PATH (Debian's chromium package), nor NOVEL_CHROMIUM";
    const std::filesystem::path demo = NOVEL_TEST_CONTENT_DIR;
    if (!std::filesystem::exists(demo / "tests"))
        GTEST_SKIP() << "no demo content with its tests in " << demo;
    TempFolder folder;
    const std::string html = (folder.path() / "coverage.html").string(),
                      json = (folder.path() / "coverage.json").string();
    // The string shares its name with the namespace. Before a double colon only namespaces and
    // types are looked up, so the namespace is still found.
    const std::string novel = novel::testing::kProgramFolder + "novel test --content " + demo.string();
    // The same tests run twice, once for the page and once for the JSON, whose totals are the
    // figures the page has to show.
    ASSERT_EQ(runShell(novel + " --coverage " + html, folder).status, 0);
    ASSERT_EQ(runShell(novel + " --coverage " + json, folder).status, 0);
    auto totals = nlohmann::json::parse(readFile(json))["totals"];

    // The flags keep a headless browser off the network and away from the user's profile;
    // it refuses to start as root without --no-sandbox.
    std::string browser = chromium +
        " --headless --disable-gpu --disable-quic --no-first-run"
        " --disable-background-networking --disable-component-update --disable-sync"
        " --hide-scrollbars --enable-logging=stderr --v=0 --user-data-dir=" +
        (folder.path() / "profile").string();
    if (geteuid() == 0)
        browser += " --no-sandbox";
    // This prints the document as the browser built it after loading, so the checks below see what
    // the page became and not just the file.
    auto dom = runShell(browser + " --dump-dom file://" + html, folder);
    ASSERT_EQ(dom.status, 0) << dom.err;
    // The browser writes a page's console messages to standard error under this word because of
    // --enable-logging=stderr. Without that flag the check would hold whatever the page logged.
    EXPECT_EQ(dom.err.find("CONSOLE"), std::string::npos) << "the page logged to the console:\n" << dom.err;
    EXPECT_EQ(dom.err.find("Uncaught"), std::string::npos) << dom.err;
    for (const char* part : {"chapters", "series", "scenes", "options"}) {
        const auto& count = totals[part];
        // Written as on the page, for example "3 / 5" for three scenes of five.
        const std::string shown =
            std::to_string(count["reached"].get<int>()) + " / " + std::to_string(count["total"].get<int>());
        EXPECT_NE(dom.out.find("<td>" + std::string(part) + "</td>"), std::string::npos) << part;
        EXPECT_NE(dom.out.find(shown), std::string::npos) << part << " " << shown;
    }
    EXPECT_NE(dom.out.find("Route 1"), std::string::npos);

    // Kept in the build folder rather than the temporary one, because the picture is used after
    // the test.
    const std::filesystem::path picture = std::filesystem::path(NOVEL_BINARY_DIR) / "docs" / "story-coverage.png";
    std::filesystem::create_directories(picture.parent_path());
    auto shot =
        runShell(browser + " --window-size=1100,1300 --screenshot=" + picture.string() + " file://" + html, folder);
    ASSERT_EQ(shot.status, 0) << shot.err;
    const std::string png = readFile(picture);
    ASSERT_GT(png.size(), 10000u) << "a page with tables and bars, not a blank one";
    // A PNG file begins with one byte that is not text and then these three letters, hence
    // position 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

// A test that never ends: `wait` for a very long time.
void writeHangingTest(const TempFolder& folder)
{
    folder.write("content/tests/hang.novel-test", kNamed + "wait 100000000\n");
    // This one ends by itself, which lets a test see whether the runner still finishes the others
    // when one hangs.
    folder.write("content/tests/quick.novel-test", kNamed + "expect line * Hello there.\n");
}

// The callers point TMPDIR at a folder of their own, so leftovers of other runs are not seen. A
// folder that cannot be opened counts as having none.
bool anyTestFolder(const std::filesystem::path& tmp)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(tmp, error))
        if (entry.path().filename().string().starts_with("novel-test-"))
            return true;
    return false;
}

// Whether a process still runs whose command line names `part` (the children are
// given paths under the run's own temporary folder).
bool processNaming(const std::string& part)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Process folders are named by number alone; the other entries of /proc are passed over,
        // as is the test's own process.
        if (name.find_first_not_of("0123456789") != std::string::npos || name == std::to_string(::getpid()))
            continue;
        // The arguments are separated by zero bytes here; as spaces they read like the command
        // that was typed, and a text with spaces in it can be found.
        std::string cmdline = readFile(entry.path() / "cmdline");
        std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
        // The state follows the program name's closing parenthesis, and Z marks a process that has
        // ended but was not yet waited for. It runs no more, so it does not count.
        if (cmdline.find(part) != std::string::npos && readFile(entry.path() / "stat").find(") Z") == std::string::npos)
            return true;
    }
    return false;
}

TEST(StoryTest, ATestPastItsTimeFailsWithItsLastLineAndTheOthersStillRun)
{
    TempFolder folder;
    writeStory(folder);
    writeHangingTest(folder);
    // A folder for this run alone: the children's folders are made in it and their command lines
    // name it, which is what the two checks at the end look for.
    const auto tmp = folder.path() / "tmp";
    std::filesystem::create_directories(tmp);
    auto started = std::chrono::steady_clock::now();
    auto run = runShell("TMPDIR=" + tmp.string() + " " + novel::testing::kProgramFolder + "novel test --content " +
                            (folder.path() / "content").string() + " --timeout 1",
                        folder);
    // A loose bound, far above the 1 s allowed to the test, so that a slow machine passes and a
    // runner that waits for the hanging test does not.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    const std::string hang = (folder.path() / "content" / "tests" / "hang.novel-test").string();
    // The message quotes the last line the test printed before it was stopped. Which event that
    // was is left open, so only the start of the JSON is compared.
    EXPECT_NE(run.out.find("FAIL " + hang + ": did not end within 1 s; its last line: {\"event\":"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("ok   " + (folder.path() / "content" / "tests" / "quick.novel-test").string()),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("1 passed, 1 failed"), std::string::npos) << run.out;
    EXPECT_FALSE(anyTestFolder(tmp));
    EXPECT_FALSE(processNaming(tmp.string()));
}

TEST(StoryTest, ARunEndedBySignalEndsItsChildrenAndRemovesTheirFolders)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        TempFolder folder;
        writeStory(folder);
        writeHangingTest(folder);
        const auto tmp = folder.path() / "tmp";
        std::filesystem::create_directories(tmp);
        const std::string program = novel::testing::kProgramFolder + "novel";
        const std::string content = (folder.path() / "content").string();
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child becomes the program with TMPDIR set in its environment. The last call is
        // reached only if execl failed; it ends the copy without running the rest of the test, and
        // its 127 cannot pass for the status expected below.
        if (child == 0) {
            ::setenv("TMPDIR", tmp.c_str(), 1);
            // Both outputs are thrown away, so that the events do not mix with the test's own
            // output.
            int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, 1);
            ::dup2(devNull, 2);
            ::execl(program.c_str(), program.c_str(), "test", "--content", content.c_str(), nullptr);
            ::_exit(127);
        }
        // Until the hanging test runs (the quick one may have come and gone).
        for (int i = 0; i < 1000 && !processNaming(tmp.string()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The runner got the folder through its environment, not its arguments, so a match means
        // one of its children is running. The loop above gives that up to 1000 times 10 ms, about
        // 10 s.
        ASSERT_TRUE(processNaming(tmp.string()));
        // The process found may be the quick test's or one only just started, so the signal waits
        // a little longer.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The program has to catch the signal, clean up and exit by itself; had the signal killed
        // it, this would be false.
        ASSERT_TRUE(WIFEXITED(status));
        // The shell's convention: 128 + 15 = 143 for SIGTERM and 128 + 2 = 130 for SIGINT.
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        // Checked once and without waiting: the runner has already been reaped, so its children
        // must have ended before it did.
        EXPECT_FALSE(processNaming(tmp.string())) << "a child outlived the run";
        EXPECT_FALSE(anyTestFolder(tmp)) << "a child's folder was left behind";
    }
}

} // namespace

// With no folder for temporary files the run says which and fails; it does not abort.
TEST(StoryTest, AMissingTemporaryFolderIsNamedAndFailsTheRun)
{
    TempFolder folder;
    writeStory(folder);
    writeHangingTest(folder);
    // The folder named here is never created.
    auto run = runShell("TMPDIR=" + (folder.path() / "missing").string() + " " + novel::testing::kProgramFolder +
                            "novel test --content " + (folder.path() / "content").string(),
                        folder);
    // This is 1, a failed run, not the 2 of a bad command line.
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("novel: TMPDIR: "), std::string::npos) << run.err;
    // The C++ runtime prints this word when an exception is not caught, so its absence shows that
    // the error was handled.
    EXPECT_EQ(run.err.find("terminate"), std::string::npos) << run.err;
}
