// Fast forward and the in-play menus.
#include "engine/core/input.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "play/play_fixture.h"
#include "play/play_settings.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

namespace novel::testing {
namespace {

// Drives the play screen's fast-forward buttons and menu panels, then compares what is on screen
// with the controller's fields and the stored preferences. The tests build a PlayWorld on a tiny
// story, let startAt store a position and build the screen, and then act by click, by key or by
// calling the controller directly. A click lets a frame pass and a direct call does not, so the
// pause test with its narrow time bounds uses direct calls. Timed checks look shortly before and
// shortly after the expected moment, so a change to a pause length has to be carried into their
// numbers.
std::vector<FChapter> threeScenes(int chapter = 44, int series = 312, int first = 65524)
{
    return {{chapter, {{series, {{first, "One."}, {first + 1, "Two."}, {first + 2, "Three."}}}}}};
}

TEST(FastForward, ThreePressesReturnToNormal)
{
    PlayWorld w(threeScenes());
    w.startAt(44, 312, 65524);
    for (const char* step : {"clickFastForwardStep1", "clickFastForwardStep2", "clickFastForwardStep3"})
        ASSERT_TRUE(w.world->click(step)) << step;
    // The speed goes back to 1 in the field and in the store, and the first button is showing
    // again, so a fourth press would begin the same round anew.
    EXPECT_EQ(w.play().fastForwardSpeed, 1);
    EXPECT_EQ(w.prefInt("FastForward"), 1);
    EXPECT_TRUE(w.play().fastForwardStep1->activeSelf());
    EXPECT_FALSE(w.play().fastForwardStep2->activeSelf());
    EXPECT_FALSE(w.play().fastForwardStep3->activeSelf());
}

struct PauseCase {
    int presses;   // 1: fast, 2: fastest
    // Both times are seconds counted from the last press, not from each other.
    double before; // still on the first scene
    double after;  // on the second
};

class FastForwardPause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(FastForwardPause, FinishedLineIsFollowedAfterThePause)
{
    PlayWorld w(threeScenes());
    w.startAt(44, 312, 65524);
    // With the line already out, the press starts the pause at once; otherwise typing time would
    // be added and the bounds would no longer fit.
    w.finishLine();
    Game_PlayController& c = w.play();
    // Pressed by hand, so no frame passes between the presses.
    c.clickFastForwardStep1();
    if (GetParam().presses == 2)
        c.clickFastForwardStep2();
    w.world->seconds(GetParam().before);
    EXPECT_EQ(w.sceneId(), 65524);
    // Waits just the rest, so that the total is `after`: for one press 0.45 s and then 0.10 s,
    // which puts the 0.5 s pause between the two checks.
    w.world->seconds(GetParam().after - GetParam().before);
    EXPECT_EQ(w.sceneId(), 65525);
}

// At fastest the second press's routine advances after 0.1 s (the first press's one is
// still in its 0.5 s wait then).
INSTANTIATE_TEST_SUITE_P(Speeds, FastForwardPause,
                         ::testing::Values(PauseCase {1, 0.45, 0.55}, PauseCase {2, 0.05, 0.15}));

TEST(FastForward, PressedWhilePrintingStartsNothingUntilTheLineEnds)
{
    PlayWorld w(threeScenes());
    w.startAt(44, 312, 65524);
    ASSERT_TRUE(w.world->click("clickFastForwardStep1"));
    // Guards the premise: if the line were already out here, the test would merely repeat the case
    // of a finished line.
    ASSERT_FALSE(w.play().bDialogIsFinished);
    w.world->seconds(0.4); // "One." is out after about 0.06 s at double speed
    EXPECT_EQ(w.sceneId(), 65524);
    // The total is now 0.7 s. Typing (0.06 s) and the pause (0.5 s) end at about 0.56 s, and the
    // second line needs as long again, so the third scene cannot be up yet.
    w.world->seconds(0.3);
    EXPECT_EQ(w.sceneId(), 65525);
}

TEST(FastForward, MenuOpenedDuringThePauseStopsItThere)
{
    PlayWorld w(threeScenes());
    w.startAt(44, 312, 65524);
    w.finishLine();
    w.play().clickFastForwardStep1();
    w.world->seconds(0.2);
    ASSERT_TRUE(w.world->click("ClickMenu"));
    // Brings the time since the press to at least 0.7 s, well past the 0.5 s pause, so a routine
    // that had survived the menu would have changed the scene by now.
    w.world->seconds(0.5);
    EXPECT_EQ(w.sceneId(), 65524);
    EXPECT_EQ(w.play().fastForwardSpeed, 1);
}

TEST(Menus, EscapeReleaseTogglesTheMenuButNotOverTheLogOrSettings)
{
    PlayWorld w(threeScenes());
    w.startAt(44, 312, 65524);
    Game_PlayController& c = w.play();
    w.world->script("key down Escape");
    EXPECT_FALSE(c.MenuOptions->activeSelf()); // on release only
    w.world->script("key up Escape");
    EXPECT_TRUE(c.MenuOptions->activeSelf());
    w.world->keyPress(engine::Key::Escape);
    EXPECT_FALSE(c.MenuOptions->activeSelf());

    w.world->keyPress(engine::Key::Escape);
    ASSERT_TRUE(w.world->click("ClickLog"));
    EXPECT_TRUE(c.MenuLog->activeSelf());
    EXPECT_FALSE(c.MenuOptions->activeSelf());
    // The log is open, so this release must leave the menu closed; over the bare play screen the
    // same key would have opened it.
    w.world->keyPress(engine::Key::Escape);
    EXPECT_FALSE(c.MenuOptions->activeSelf());
    ASSERT_TRUE(w.world->click("ClickCloseMenuLog"));
    EXPECT_FALSE(c.MenuLog->activeSelf());
    EXPECT_FALSE(c.MenuOptions->activeSelf()); // closing does not reopen the menu
}

TEST(Menus, PanelsKeepTapsOffThePlayScreen)
{
    PlayWorld w(threeScenes());
    w.startAt(44, 312, 65524);
    ASSERT_TRUE(w.world->click("ClickMenu"));
    // The click reports false because the open panel takes the tap before the trigger beneath it;
    // the unchanged scene confirms that nothing got through.
    EXPECT_FALSE(w.world->click("ScreenTapTrigger"));
    EXPECT_EQ(w.sceneId(), 65524);
}

TEST(Menus, SettingsWriteSpeedFontAndBackdrop)
{
    PlayWorld w(threeScenes());
    w.startAt(44, 312, 65524);
    Game_PlayController& c = w.play();
    ASSERT_TRUE(w.world->click("ClickMenu"));
    ASSERT_TRUE(w.world->click("ClickSettings"));
    const std::pair<const char*, float> speeds[] = {
        {"ClickTextSpeed1", 30}, {"ClickTextSpeed2", 35}, {"ClickTextSpeed3", 60}};
    // The present choice is marked, and only it in its row.
    auto expectMarked = [&](const auto& row, const char* chosen) {
        // Runs a frame before the colours are read, so that the row has had a chance to redraw
        // after the click.
        w.world->frames(1);
        for (const auto& [button, value] : row) {
            // The row is a generic parameter, which makes the type behind find(button) dependent;
            // without the `template` keyword the compiler would read the following angle bracket
            // as a comparison.
            engine::Color color = w.world->find(button)->template getComponent<engine::Image>()->color;
            EXPECT_EQ(color.r == play::look::choiceMarked.r && color.g == play::look::choiceMarked.g,
                      std::string(button) == chosen)
                << chosen << " chosen, " << button;
        }
    };
    for (const auto& [button, speed] : speeds) {
        ASSERT_TRUE(w.world->click(button)) << button;
        EXPECT_FLOAT_EQ(c.dialogSpeed, speed);
        EXPECT_FLOAT_EQ(engine::Prefs::getFloat("DialogSpeed"), speed);
        expectMarked(speeds, button);
    }
    // Goes up through 44, 48 and 52 and then down to 40, so the last click also proves that a size
    // can shrink again.
    const std::pair<const char*, int> sizes[] = {
        {"ClickFontSize2", 44}, {"ClickFontSize3", 48}, {"ClickFontSize4", 52}, {"ClickFontSize1", 40}};
    for (const auto& [button, size] : sizes) {
        ASSERT_TRUE(w.world->click(button)) << button;
        EXPECT_EQ(c.dialogSay->fontSize, size);
        EXPECT_EQ(c.dialogTitle->fontSize, size);
        EXPECT_EQ(w.prefInt("FontSize"), size);
        expectMarked(sizes, button);
        // The same words as the main settings screen.
        static const std::map<std::string, std::string> words {{"ClickFontSize1", "Small"},
                                                               {"ClickFontSize2", "Medium"},
                                                               {"ClickFontSize3", "Large"},
                                                               {"ClickFontSize4", "Largest"}};
        EXPECT_EQ(w.world->find(button)->findChild("Text")->getComponent<engine::Label>()->text, words.at(button));
    }
    EXPECT_EQ(c.dialogSay->text, "Updated"); // the finished line is not printed again
    w.world->script("slide TextAlphaSlider 0.3");
    // The slider has to change the live container and the store together; checking one alone would
    // miss a value that is lost at the next start, or one that shows only then.
    EXPECT_FLOAT_EQ(c.DialogContainer->color.a, 0.3f);
    EXPECT_FLOAT_EQ(engine::Prefs::getFloat("DialogAlpha"), 0.3f);
}

TEST(Menus, QuitGoesToTheChaptersMenuOrTheMainMenu)
{
    {
        PlayWorld w(threeScenes());
        w.startAt(44, 312, 65524);
        w.play().ClickQuitGame();
        // The direct call runs no frame by itself, so one is run here for the scene change to
        // happen; the click further down needs no such help.
        w.world->frames(1);
        EXPECT_EQ(w.world->scene(), "Main_Sorei_Story");
    }
    // The first world is gone by now, closed by the inner block, so the two cases share no screen.
    // Chapter 43 leads to the main menu where chapter 44 led to its story's menu.
    PlayWorld w(threeScenes(43, 301, 65514));
    w.startAt(43, 301, 65514);
    ASSERT_TRUE(w.world->click("ClickMenu"));
    ASSERT_TRUE(w.world->click("ClickQuitGame"));
    EXPECT_EQ(w.world->scene(), "Main_Menu");
}

TEST(Menus, ChangeNameLeavesForTheNameScreenWithThePositionSaved)
{
    PlayWorld w(threeScenes());
    w.startAt(44, 312, 65524);
    w.advance();
    ASSERT_TRUE(w.world->click("ClickMenu"));
    ASSERT_TRUE(w.world->click("ClickChangeName"));
    EXPECT_EQ(w.world->scene(), "Main_PlayerName");
    EXPECT_EQ(w.prefInt("SavedSceneId"), 65525);
}

TEST(FastForward, TapThatEndsItAdvancesTwice)
{
    PlayWorld w(threeScenes());
    w.startAt(44, 312, 65524);
    w.finishLine();
    // Sets the field instead of clicking, since a click on a finished line would start the pause
    // routine and a later step could then come from that and not from the tap.
    w.play().fastForwardSpeed = 2; // on, with no routine pending
    w.tap();
    EXPECT_EQ(w.sceneId(), 65526);
}

} // namespace
} // namespace novel::testing

namespace novel::testing {

// The in-play settings name the dialogue's size as the main settings do, and a row's
// captions keep one size at every menu text size.
TEST(Menus, SettingsRowsAreNamedAsInTheMainSettingsAndKeepOneCaptionSize)
{
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE("text size step " + std::to_string(step));
        PlayWorld w({{43, {{301, {{65514}}}}}});
        // Stored after the world exists and before startAt builds the screen, so the screen is
        // built with this step.
        engine::Prefs::setInt("MenuTextSize", step);
        w.startAt(43, 301, 65514);
        w.play().ClickSettings();
        w.world->frames(3);
        EXPECT_EQ(w.world->find("FontSizeCaption", true)->getComponent<engine::Label>()->text, "Dialogue size");
        for (const char* row : {"ClickTextSpeed", "ClickFontSize"}) {
            std::set<int> sizes;
            // The text speed row has three buttons in the settings test above and the font size
            // row four, so the loop asks for four names and skips one that is not found.
            for (int n = 1; n <= 4; ++n)
                if (auto* button = w.world->find(std::string(row) + std::to_string(n), true))
                    sizes.insert(button->findChild("Text")->getComponent<engine::Label>()->shownFontSize());
            EXPECT_EQ(sizes.size(), 1u) << row << ": " << *sizes.begin() << ".." << *sizes.rbegin();
        }
    }
}

} // namespace novel::testing
