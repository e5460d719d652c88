// The terminal front end played from piped lines, on the demo content: a new player
// names themself, walks the menus to a chapter, reads to the first choice and picks an
// option, and ends where the same path in the window ends; settings and going back.
#include "app/line_source.h"
#include "app/screen_text.h"
#include "app/terminal_front_end.h"
#include "engine/prefs/prefs.h"
#include "menus/menu_world.h"
#include "novel_process.h"
#include "play/play_fixture.h"
#include "saves/slot_store.h"
#include "state/prefs_x.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <deque>
#include <sstream>

namespace {

using novel::testing::freshWorld;

struct Progress {
    int chapter = 0, series = 0, scene = 0;
    std::vector<int> points;
    bool operator==(const Progress&) const = default;
};

Progress storedProgress()
{
    return {engine::Prefs::getInt("SavedChapterId"), engine::Prefs::getInt("SavedSceneSeriesId"),
            engine::Prefs::getInt("SavedSceneId"), novel::PrefsX::GetIntArray("GamePoints")};
}

std::string playLines(novel::testing::TestWorld& world, std::deque<std::string> lines, bool typing = true)
{
    novel::ListLineSource input(std::move(lines));
    std::ostringstream out;
    novel::TerminalOptions options;
    options.typing = typing;
    options.fixedStep = 1.0 / 60.0;
    EXPECT_EQ(novel::playInTerminal(world.engine(), "Main_Splash", input, out, options), 0);
    return out.str();
}

std::deque<std::string> toFirstChoice()
{
    // Name screen: 2 and 3 are the name fields, 4 saves; then Start, Choose a character,
    // Sorei, Main Story, its chapter 1 (after the prologue); Enter reads on (a no-op at
    // the choice).
    std::deque<std::string> lines {"2", "Aki", "3", "Mori", "4", "2", "3", "2", "3", "3"};
    for (int i = 0; i < 40; ++i)
        lines.push_back("");
    lines.push_back("1");
    return lines;
}

} // namespace

TEST(TerminalFrontEnd, ANewPlayerReadsToAChoiceAndEndsWhereTheWindowWould)
{
    Progress terminal;
    std::string transcript;
    {
        auto world = freshWorld();
        transcript = playLines(*world, toFirstChoice());
        terminal = storedProgress();
        EXPECT_EQ(engine::Prefs::getString("firstName"), "Aki");
    }
    for (const char* expected :
         {"== Main PlayerName ==", "  2. First name: []", "== Main Menu ==", "Welcome, Aki Mori",
          "== Game Play ==", "[The lighthouse point]\nThe lighthouse stands on a fist of black rock",
          "Sorei: \"You came. I was half sure you'd go to the bakery", "Choose:\n  1. ",
          "(choose one of the options by its number)", "(end of input: quitting)"})
        EXPECT_NE(transcript.find(expected), std::string::npos) << expected << "\n" << transcript;

    // The same path, tapped through the headless runner as the window's player would.
    auto world = freshWorld();
    ASSERT_TRUE(world->start("Main_Splash"));
    for (const char* line :
         {"wait 3.5", "wait 30", "frames 1", "type firstName Aki", "type lastName Mori", "click savePlayerName",
          "frames 1", "click onStartGameClick", "frames 1", "click onCharacterClick", "frames 1", "click onSoreiClick",
          "frames 1", "click OnClickMainStoryOpen", "frames 1", "click OnClickChapter1", "wait 1"})
        world->script(line);
    for (int taps = 0; taps < 40 && world->events().find("\"event\":\"options\"") == std::string::npos; ++taps) {
        world->script("click ScreenTapTrigger");
        world->script("wait 1");
    }
    world->script("click Option1");
    world->script("wait 1");
    EXPECT_EQ(storedProgress(), terminal);
    EXPECT_GT(terminal.chapter, 0);

    // Every line the window's player read, the terminal's reader read too: an Enter
    // never goes on during a place change's fade, where the line arriving is not out yet.
    const std::string events = world->events();
    int lines = 0;
    for (std::size_t at = events.find("\n{\"event\":\"line\""); at != std::string::npos;
         at = events.find("\n{\"event\":\"line\"", at + 1)) {
        auto line = nlohmann::json::parse(events.substr(at + 1, events.find('\n', at + 1) - at - 1));
        EXPECT_NE(transcript.find(line["text"].get<std::string>()), std::string::npos) << line["text"];
        ++lines;
    }
    EXPECT_GT(lines, 10);
}

TEST(TerminalFrontEnd, LinesTypeOutOrShowAtOnceWithTheSameWords)
{
    std::deque<std::string> lines {"2", "Aki", "3", "Mori", "4", "2", "3", "2", "3", "3", "", "", ""};
    std::string typed, atOnce;
    {
        auto world = freshWorld();
        typed = playLines(*world, lines, true);
    }
    {
        auto world = freshWorld();
        atOnce = playLines(*world, lines, false);
    }
    EXPECT_EQ(typed, atOnce);
    EXPECT_NE(
        typed.find(
            "\nThe lighthouse stands on a fist of black rock at the end of the breakwater, whiter than the gulls.\n"),
        std::string::npos)
        << typed;
    EXPECT_EQ(typed.find("than the gulls.\n\nThe lighthouse stands"), std::string::npos) << "one line shown once";
}

TEST(TerminalFrontEnd, SettingsTakeASliderValueAndBackLeavesThem)
{
    auto world = freshWorld();
    novel::testing::storeName("Aki", "Mori");
    engine::Prefs::setInt("movieHasPlayed", 1);
    // Main menu: 5 is Settings; there the music volume is the twelfth control.
    std::string transcript = playLines(*world, {"5", "12", "0.8", "b", "q"});
    EXPECT_NEAR(engine::Prefs::getFloat("VolumeLevel"), 0.8f, 1e-4) << transcript;
    EXPECT_NE(transcript.find("Music volume (0 to 1):"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("12. Music volume: 0.80"), std::string::npos) << transcript;
    auto settings = transcript.find("== Main Settings ==");
    ASSERT_NE(settings, std::string::npos);
    EXPECT_NE(transcript.find("== Main Menu ==", settings), std::string::npos) << "b went back";
    EXPECT_EQ(transcript.find("(end of input: quitting)"), std::string::npos) << "q quit before the input ended";
}

TEST(TerminalFrontEnd, CaptionsComeFromWordsOrTheHandlersName)
{
    struct Case {
        const char* name;
        const char* caption;
    } cases[] = {
        {"onStartGameClick", "Start Game"},
        {"OnClickChapter15", "Chapter 15"},
        {"ClickMenu", "Menu"},
        {"clickFastForwardStep1", "Fast Forward Step 1"},
        {"VolumeSlider", "Volume Slider"},
        {"Option2", "Option 2"},
    };
    for (auto& c : cases)
        EXPECT_EQ(novel::captionFromName(c.name), c.caption) << c.name;
}

// A reader pressing Enter quickly through a place change (the line's last scene fades
// out, the next fades in): each Enter waits for the fade, and no line is lost.
TEST(TerminalFrontEnd, EnterWaitsForAFadeAndLosesNoLine)
{
    using namespace novel::testing;
    PlayWorld w({{43,
                  {{301,
                    {{65514, "Leaving.", {{"stageRightPosEffect", "Fade-In"}}},
                     {65515, "Arrived.", {{"stageLeftPosEffect", "Fade-In"}}},
                     {65516, "Afterwards."}}}}}});
    engine::Prefs::setInt("SavedChapterId", 43);
    engine::Prefs::setInt("SavedSceneSeriesId", 301);
    engine::Prefs::setInt("SavedSceneId", 65514);
    novel::ListLineSource input({"", "", "", "", "", "", "q"});
    std::ostringstream out;
    novel::TerminalOptions options;
    options.typing = false;
    options.interactive = true; // every Enter acts as soon as it is read
    options.fixedStep = 1.0 / 60.0;
    EXPECT_EQ(novel::playInTerminal(w.world->engine(), "Game_Play", input, out, options), 0);
    const std::string transcript = out.str();
    for (const char* line : {"Leaving.", "Arrived.", "Afterwards."})
        EXPECT_NE(transcript.find(line), std::string::npos) << line << "\n" << transcript;
}

// A person at the terminal: one line every few frames, as typed.
class PacedLines : public novel::LineSource {
public:
    PacedLines(std::deque<std::string> lines, int framesApart) : m_lines(std::move(lines)), m_apart(framesApart) {}
    std::optional<std::string> next(int) override
    {
        if (m_lines.empty() || ++m_calls % m_apart != 0)
            return std::nullopt;
        std::string line = m_lines.front();
        m_lines.pop_front();
        return line;
    }
    bool ended() const override { return m_lines.empty(); }

private:
    std::deque<std::string> m_lines;
    int m_apart, m_calls = 0;
};

// With lines shown at once, the game shows them whole too: each Enter reads on, and none
// is spent completing a line the game was still typing underneath.
TEST(TerminalFrontEnd, NoTypingShowsEachLineWholeInTheGame)
{
    using namespace novel::testing;
    PlayWorld w({{43,
                  {{301,
                    {{65514, "The first of three lines, long enough to be typing still when a command comes."},
                     {65515, "Second."},
                     {65516, "Third."}}}}}});
    engine::Prefs::setInt("SavedChapterId", 43);
    engine::Prefs::setInt("SavedSceneSeriesId", 301);
    engine::Prefs::setInt("SavedSceneId", 65514);
    PacedLines input({"", "", "q"}, 12);
    std::ostringstream out;
    novel::TerminalOptions options;
    options.typing = false;
    options.interactive = true;
    options.fixedStep = 1.0 / 60.0;
    EXPECT_EQ(novel::playInTerminal(w.world->engine(), "Game_Play", input, out, options), 0);
    EXPECT_NE(out.str().find("Third."), std::string::npos) << out.str();
}

// The terminal read as a reader and a screen reader would: Enter on a menu presses
// nothing; an open panel is its own list; settings rows are named, show their present
// choice and say what a press changed; closing the in-play menu shows the line again;
// the ending screen names the ending reached.
TEST(TerminalFrontEnd, MenusPanelsAndSettingsReadAsAReaderWouldTakeThem)
{
    auto world = freshWorld();
    novel::testing::storeName("Aki", "Mori");
    engine::Prefs::setInt("movieHasPlayed", 1);
    // Main menu: Enter, then 1 opens the account panel, 1 closes it; 5 is Settings, where
    // 2 is the text speed "Slow", the present one, and 4 "Fast".
    const std::string transcript = playLines(*world, {"", "1", "1", "5", "2", "4", "b", "q"});
    auto menu = transcript.find("== Main Menu ==");
    ASSERT_NE(menu, std::string::npos) << transcript;
    EXPECT_NE(transcript.find("> \n(type the number of a control", menu), std::string::npos) << transcript;
    // The account panel alone: its Close first, none of the menu's buttons.
    auto panel = transcript.find("> 1\n", menu);
    ASSERT_NE(panel, std::string::npos) << transcript;
    const std::string panelList = transcript.substr(panel, transcript.find("> 1\n", panel + 1) - panel);
    EXPECT_NE(panelList.find("  1. Close\n"), std::string::npos) << panelList;
    EXPECT_NE(panelList.find("User name: []"), std::string::npos) << panelList;
    EXPECT_EQ(panelList.find("Start"), std::string::npos) << panelList;
    // No debug line reaches the reader.
    EXPECT_EQ(transcript.find("[OnClickLogin]"), std::string::npos) << transcript;
    // Settings rows; opening the screen said nothing of a change.
    EXPECT_EQ(transcript.find("is now", transcript.find("== Main Settings ==")), transcript.find("is now Fast"))
        << transcript;
    for (const char* expected :
         {"  2. Text speed: Slow (chosen)", "  3. Text speed: Normal\n", "Dialogue size: Medium (chosen)",
          "> 2\n(Text speed is Slow already)", "> 4\n(Text speed is now Fast)"})
        EXPECT_NE(transcript.find(expected), std::string::npos) << expected << "\n" << transcript;
}

TEST(TerminalFrontEnd, SettingsPressSaysWhatChangedAndClosingTheMenuShowsTheLine)
{
    using namespace novel::testing;
    PlayWorld w({{43, {{301, {{65514, "The line under the menu."}, {65515, "Next."}}}}}});
    engine::Prefs::setInt("SavedChapterId", 43);
    engine::Prefs::setInt("SavedSceneSeriesId", 301);
    engine::Prefs::setInt("SavedSceneId", 65514);
    // b opens the in-play menu, 4 its settings (after Save, Load and Log); there 5 is the
    // text speed "Fast"; its Close is the last control.
    novel::ListLineSource input({"b", "4", "5", "13", "q"});
    std::ostringstream out;
    novel::TerminalOptions options;
    options.typing = false;
    options.fixedStep = 1.0 / 60.0;
    EXPECT_EQ(novel::playInTerminal(w.world->engine(), "Game_Play", input, out, options), 0);
    const std::string transcript = out.str();
    EXPECT_NE(transcript.find("(Text speed is now Fast)"), std::string::npos) << transcript;
    auto closed = transcript.find("> 13\n");
    ASSERT_NE(closed, std::string::npos) << transcript;
    EXPECT_NE(transcript.find("The line under the menu.", closed), std::string::npos) << transcript;
}

// The game's debug log stays out of both streams unless asked for.
TEST(TerminalFrontEnd, NoDebugLineReachesTheReaderUnlessAsked)
{
    novel::testing::TempFolder data;
    const std::string content = NOVEL_TEST_CONTENT_DIR;
    const std::string input = "2\nAki\n3\nMori\n4\n1\n1\nq\n";
    novel::testing::NovelProcess quiet(std::vector<std::string> {"play", "--text", "--no-typing", "--start",
                                                                 "Main_PlayerName", "--content", content, "--data",
                                                                 (data.path() / "quiet").string()},
                                       input);
    auto run = quiet.finish();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("== Main Menu =="), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("[OnClickLogin]"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("[OnClickLogin]"), std::string::npos) << run.err;
    novel::testing::NovelProcess logged(std::vector<std::string> {"play", "--text", "--no-typing", "--log", "--start",
                                                                  "Main_PlayerName", "--content", content, "--data",
                                                                  (data.path() / "logged").string()},
                                        input);
    run = logged.finish();
    EXPECT_NE(run.err.find("[OnClickLogin]"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("[OnClickLogin]"), std::string::npos) << run.out;
}

TEST(TerminalFrontEnd, EndingScreenNamesTheEndingReached)
{
    using namespace novel::testing;
    // 67594 is the scene where Sorei's happy ending is recorded.
    PlayWorld w({{43, {{301, {{65514, "Before the end."}, {67594, "The happy end."}}}}}});
    engine::Prefs::setInt("SavedChapterId", 43);
    engine::Prefs::setInt("SavedSceneSeriesId", 301);
    engine::Prefs::setInt("SavedSceneId", 65514);
    novel::ListLineSource input({"", "", "q"});
    std::ostringstream out;
    novel::TerminalOptions options;
    options.typing = false;
    options.fixedStep = 1.0 / 60.0;
    EXPECT_EQ(novel::playInTerminal(w.world->engine(), "Game_Play", input, out, options), 0);
    EXPECT_NE(out.str().find("== Game Play Ending ==\nYou reached Sorei's happy ending."), std::string::npos)
        << out.str();
}

TEST(TerminalFrontEnd, NoticeThatProgressIsNotBeingSavedShows)
{
    novel::testing::TempFolder data;
    // A folder where the store file belongs: nothing can be saved.
    std::filesystem::create_directories(data.path() / "prefs.sqlite3");
    novel::testing::TestWorld world({.data = data.path()});
    world.script("set firstName text Kim");
    world.script("set lastName text Lee");
    world.script("set movieHasPlayed int 1");
    novel::ListLineSource input({"q"});
    std::ostringstream out;
    novel::TerminalOptions options;
    options.fixedStep = 1.0 / 60.0;
    EXPECT_EQ(novel::playInTerminal(world.engine(), "Main_Menu", input, out, options), 0);
    EXPECT_NE(out.str().find("Progress is not being saved: the preference store cannot be written"), std::string::npos)
        << out.str();
}

TEST(TerminalFrontEnd, TheLoadScreenNumbersItsSlots)
{
    auto world = freshWorld();
    novel::testing::storeName("Aki", "Mori");
    engine::Prefs::setInt("movieHasPlayed", 1);
    novel::SaveRecord saved;
    saved.chapterId = 41;
    saved.seriesId = 294;
    saved.sceneId = 64684;
    saved.route = "Sorei";
    saved.chapterTitle = "The Lantern Town";
    saved.words = "The little train stops";
    ASSERT_TRUE(novel::SlotStore::write(1, saved, {}).ok());
    // Main menu: 4 is Load; there 2 is the first slot (after Close); the empty ones take no number.
    std::string transcript = playLines(*world, {"4", "2", "q"});
    auto load = transcript.find("== Main Load ==");
    ASSERT_NE(load, std::string::npos) << transcript;
    EXPECT_NE(transcript.find("  2. Sorei - The Lantern Town The little train stops Slot 1, ", load), std::string::npos)
        << transcript;
    EXPECT_NE(transcript.find("  3. Delete", load), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("== Game Play ==", load), std::string::npos) << "2 loaded the slot";
}
