// Save slots on the play screen: what a save holds comes back on a load (across a
// choice, with a forced ending armed), unlocks earned after a save stay, an outdated
// save starts its chapter, the quick keys and the automatic save at a chapter's start,
// and the Save screen driven by its named controls.
#include "play/game_state_triggers.h"
#include "play/play_fixture.h"
#include "saves/slot_store.h"

#include <gtest/gtest.h>

namespace novel::testing {
namespace {

// Chapter 41 as the catalogue starts it (series 294, scene 64684), a choice at its third
// line, and two roads.
std::vector<FChapter> choiceStory()
{
    return {{41,
             {{294,
               {{64684, "First line, [MC_FirstName]."}, {1002, "Second line."}, {1003, "Which way?"}},
               0,
               0,
               {{1, "Left", 200, 0, 2, 1}, {2, "Right", 300, 0, 1, 2}}},
              {200, {{2001, "Left road one."}, {2002, "Left road two."}, {2003, "Left road three."}}},
              {300, {{3001, "The ending."}}}}}};
}

std::string lineOnScreen(PlayWorld& w) { return w.play().sDialogSayTextFull; }

TEST(PlaySaves, WhatASaveHoldsComesBackOnLoad)
{
    PlayWorld w(choiceStory());
    w.startAt(41, 294, 64684);
    w.advance();
    w.advance();
    w.advance(); // the choice
    ASSERT_TRUE(w.world->click("Option1"));
    w.world->frames(1);
    w.advance();
    w.finishLine();
    ASSERT_EQ(w.sceneId(), 2002);
    // A route end left while a panel was open keeps its jump armed: the save keeps it.
    engine::Prefs::setInt("ForceRedirect", 1);
    engine::Prefs::setInt("ForceRedirectChapterId", 41);
    engine::Prefs::setInt("ForceRedirectSceneSeriesId", 300);
    engine::Prefs::setInt("ForceRedirectSceneId", 3001);
    const auto logAtSave = w.play().dialogHistory;
    w.world->script("save 5");

    struct Field {
        std::string name, value;
    };
    const std::string logBefore = std::to_string(logAtSave.size() - 1); // the line on screen logs itself again
    for (const Field& f : std::initializer_list<Field> {{"chapter", "41"},
                                                        {"series", "200"},
                                                        {"scene", "2002"},
                                                        {"words", "Left road two."},
                                                        {"points", "2"},
                                                        {"forced", "41"},
                                                        {"log", logBefore}}) {
        SCOPED_TRACE(f.name);
        w.world->script("expect slot 5 " + f.name + " " + f.value);
        EXPECT_EQ(w.world->events().find("expect_failed"), std::string::npos) << w.world->events();
    }

    // Play goes on elsewhere: another road, other points, the jump taken; an unlock is earned.
    engine::Prefs::setInt("ForceRedirect", 0);
    w.advance();
    engine::Prefs::setInt("SoreiRow1Col1", 1);
    engine::Prefs::setInt("SoreiHappyEndStarted", 1);
    ASSERT_EQ(w.sceneId(), 2003);

    w.world->script("load 5");
    w.world->frames(2);
    ASSERT_EQ(w.world->scene(), "Game_Play");
    EXPECT_EQ(w.sceneId(), 2002);
    w.finishLine();
    EXPECT_EQ(lineOnScreen(w), "Left road two.");
    EXPECT_EQ(w.play().dialogHistory, logAtSave);
    EXPECT_EQ(w.play().gameStateTriggers->gamePointManager.totalPoints(), 2);
    EXPECT_EQ(PlayWorld::prefInt("SoreiRow1Col1"), 1) << "a load never takes an unlock back";
    EXPECT_EQ(PlayWorld::prefInt("SoreiHappyEndStarted"), 1);
    // The lines before it are there to step back to, the choice among them.
    w.play().rollback.stepBack();
    EXPECT_EQ(w.sceneId(), 2001);
    w.play().rollback.stepForward();
    EXPECT_EQ(w.sceneId(), 2002);
    // The armed jump is taken at the next advance.
    w.advance();
    EXPECT_EQ(w.sceneId(), 3001);
}

TEST(PlaySaves, ASaveOfAnOlderStoryStartsItsChapter)
{
    PlayWorld w(choiceStory());
    SaveRecord gone;
    gone.chapterId = 41;
    gone.seriesId = 294;
    gone.sceneId = 9999; // no longer in the chapter
    gone.play = {{"log", {"a line of the old story"}}};
    ASSERT_TRUE(SlotStore::write(3, gone, {}).ok());
    w.start();
    w.world->script("load 3");
    w.world->frames(2);
    EXPECT_EQ(w.sceneId(), 64684);
    EXPECT_NE(w.world->events().find("Saved scene 9999 is not in chapter 41"), std::string::npos);
    auto* note = w.world->find("SkipCaption");
    ASSERT_TRUE(note && note->activeSelf());
    EXPECT_EQ(note->getComponent<engine::Label>()->text,
              "This save was made with an older story: its chapter starts again");
    EXPECT_EQ(w.play().rollback.depth(), 0);
}

TEST(PlaySaves, QuickKeysAndTheChapterStartSave)
{
    PlayWorld w(choiceStory());
    w.startAt(41, 294, 64684);
    w.finishLine();
    w.world->frames(1);
    w.world->script("expect slot 40 scene 64684");
    w.world->script("expect slot 40 thumbnail none"); // headless without --render paints nothing
    w.advance();
    w.finishLine();
    w.world->keyPress(engine::Key::F9);
    EXPECT_EQ(w.sceneId(), 1002) << "no quick save yet: F9 does nothing";
    w.world->keyPress(engine::Key::F6);
    w.world->script("expect slot 37 scene 1002");
    w.advance();
    ASSERT_EQ(w.sceneId(), 1003);
    w.world->keyPress(engine::Key::F9);
    w.world->frames(2);
    EXPECT_EQ(w.sceneId(), 1002);
    // The next quick save takes the next slot; the oldest is replaced once all are used.
    w.world->keyPress(engine::Key::F6);
    w.world->script("expect slot 38 scene 1002");
    EXPECT_EQ(w.world->events().find("expect_failed"), std::string::npos) << w.world->events();
}

TEST(PlaySaves, TheSaveScreenAsksBeforeSavingOverASlot)
{
    PlayWorld w(choiceStory());
    w.startAt(41, 294, 64684);
    w.advance();
    w.finishLine();
    ASSERT_TRUE(w.world->click("ClickMenu"));
    ASSERT_TRUE(w.world->click("ClickSave"));
    EXPECT_TRUE(w.play().isPanelsOpen());
    EXPECT_FALSE(w.world->click("ScreenTapTrigger")) << "the screen keeps taps off the story";
    ASSERT_TRUE(w.world->click("SaveSlot2"));
    w.world->script("expect slot 2 scene 1002");
    ASSERT_TRUE(w.world->click("SaveSlot2"));
    ASSERT_TRUE(w.world->click("SlotQuestionNo"));
    ASSERT_TRUE(w.world->click("SaveSlot2"));
    ASSERT_TRUE(w.world->click("SlotQuestionYes"));
    EXPECT_NE(w.world->events().find(R"({"event":"saved","slot":2,"chapter":41,"series":294,"scene":1002})"),
              std::string::npos);
    // Escape closes the question, then the screen, and only then opens the menu.
    ASSERT_TRUE(w.world->click("DeleteSlot2"));
    w.world->keyPress(engine::Key::Escape);
    EXPECT_TRUE(w.play().saves.isOpen());
    w.world->keyPress(engine::Key::Escape);
    EXPECT_FALSE(w.play().saves.isOpen());
    EXPECT_FALSE(w.play().MenuOptions->activeSelf());
    EXPECT_EQ(SlotStore::read(2).status, SlotStatus::Used);
    EXPECT_EQ(w.world->events().find("expect_failed"), std::string::npos) << w.world->events();
}

} // namespace
} // namespace novel::testing
