// Choices and game points: the option stack, choosing by name, series jumps, and the
// 50-slot point book with its strip and wipe rules.
#include "engine/ui/rect_transform.h"
#include "play/game_point_manager.h"
#include "play/game_state_triggers.h"
#include "play/play_fixture.h"
#include "state/prefs_x.h"

#include <gtest/gtest.h>

namespace novel::testing {
namespace {

// Tests choices through a whole PlayWorld, and game points mostly by calling GamePointManager
// directly. In the panel tests control runs from startAt through advance to the end of a series,
// where the options panel opens, the next series starts or play ends; a click on an option then
// awards its points and jumps. The Points tests share nothing but the preferences, so a second
// manager built in the same test sees exactly what the first one stored. Several start a
// LogCapture only after their setup, so the log they check belongs to the last award alone.
TEST(ChoicePanel, ButtonOffsetsStackDownFromTheTop)
{
    Game_PlayController c;
    c.OptionButtonSpacing = 0.2f;
    // The offset falls by the button height plus the spacing share of it: 100 * (1 + 0.2) = 120,
    // so 150, 30, -90. Positions count from 1.
    EXPECT_FLOAT_EQ(c.choices.getButtonPosition(1, 3, 100), 150);
    EXPECT_FLOAT_EQ(c.choices.getButtonPosition(2, 3, 100), 30);
    EXPECT_FLOAT_EQ(c.choices.getButtonPosition(3, 3, 100), -90);
}

// Chapter 43: the choice at the end of series 301; option "Two" awards 3 points and
// jumps to series 303 of chapter 44.
std::vector<FChapter> choiceStory()
{
    // An option lists its id, text, target series, target chapter, points and place in the stack.
    // The ids deliberately disagree with the stack order, so "Three" comes first here but is shown
    // last. The two zeros before the options are the series' own next series and chapter, here
    // none.
    return {{43,
             {{301,
               {{65514, "Choose."}},
               0,
               0,
               {{1, "Three", 302, 0, 1, 3}, {2, "One", 302, 0, 0, 1}, {3, "Two", 303, 44, 3, 2}}},
              {302, {{65520, "Stayed."}}}}},
            {44, {{303, {{65600, "Moved on."}}}}}};
}

TEST(ChoicePanel, OptionsAreShownInStackOrderTopFirstAndKeepTapsAway)
{
    PlayWorld w(choiceStory());
    w.startAt(43, 301, 65514);
    w.advance();
    ASSERT_TRUE(w.play().GameOptionsPanel->activeSelf());
    EXPECT_NE(w.world->events().find(R"({"event":"options","items":["One","Two","Three"]})"), std::string::npos);
    // Starts far above the screen so that the first button passes; y grows downwards, so a larger
    // top means a lower button.
    float previous = -1e9f;
    for (const char* name : {"Option1", "Option2", "Option3"}) {
        engine::Object* button = w.world->find(name);
        ASSERT_NE(button, nullptr) << name;
        float top = button->getComponent<engine::RectTransform>()->worldRect().y;
        EXPECT_GT(top, previous) << name << " is below the one before";
        previous = top;
    }
    EXPECT_EQ(w.world->find("Option2")->findChild("Text")->getComponent<engine::Label>()->text, "Two");
    std::string refusal;
    EXPECT_FALSE(w.world->click("ScreenTapTrigger", &refusal));
    // An advance that still comes (a pending fast-forward step) adds no second set.
    w.play().moveSceneForward();
    EXPECT_EQ(w.world->find("Option4"), nullptr);
    EXPECT_EQ(w.sceneId(), 65514);
}

TEST(ChoicePanel, ChoosingAwardsPointsAndJumpsAcrossChapters)
{
    PlayWorld w(choiceStory());
    w.startAt(43, 301, 65514);
    w.advance();
    // Option2 is the second button in the stack, "Two", although it is the last one in the story's
    // list.
    ASSERT_TRUE(w.world->click("Option2"));
    EXPECT_FALSE(w.play().GameOptionsPanel->activeSelf());
    EXPECT_EQ(w.play().CurrentChapter->chapterId, 44);
    EXPECT_EQ(w.sceneId(), 65600);
    EXPECT_EQ(w.prefInt("SavedChapterId"), 44);
    EXPECT_EQ(w.play().gameStateTriggers->gamePointManager.totalPoints(), 3);
    EXPECT_TRUE(w.world->log().contains("Point to award: 3"));
    // The points count for chapter 43, where the choice was made, even though play is in chapter
    // 44 by the time this is checked.
    EXPECT_TRUE(w.world->log().contains("Point award for chapterid: 43"));
    w.world->frames(2);
    EXPECT_EQ(w.world->find("Option1"), nullptr);
}

TEST(ChoicePanel, LastSceneWithoutOptionsJumpsToTheNextSeriesOrEndsTheChapter)
{
    // Series 301 has no options but names series 302 of chapter 44 as its successor; series 302
    // names none.
    PlayWorld w({{43, {{301, {{65514, "Then."}}, 302, 44}}}, {44, {{302, {{65600, "Elsewhere."}}}}}});
    w.startAt(43, 301, 65514);
    w.advance();
    EXPECT_EQ(w.sceneId(), 65600);
    EXPECT_FALSE(w.play().GameOptionsPanel->activeSelf());
    w.advance(); // no options and no next series: the chapter is over
    EXPECT_TRUE(w.play().gameHasEnded);
}

TEST(ChoicePanel, JumpToASeriesWithoutScenesEndsPlay)
{
    // No chapter of this story holds series 999.
    PlayWorld w({{44, {{312, {{65524, "Nowhere to go."}}, 999}}}});
    w.startAt(44, 312, 65524);
    w.advance();
    w.world->frames(1);
    EXPECT_EQ(w.world->scene(), "Game_Play_Ending");
    EXPECT_EQ(engine::Prefs::getString("End_Game_Redirect"), "Main_Sorei_Story");
}

// Gives each test its own in-memory store and closes it afterwards, so awards do not pass from one
// test to the next. stored() reads the saved array, not the manager's copy of it.
class Points : public ::testing::Test {
protected:
    void SetUp() override { engine::Prefs::openInMemory(); }
    void TearDown() override { engine::Prefs::close(); }
    static std::vector<int> stored(const char* key) { return PrefsX::GetIntArray(key); }
};

TEST_F(Points, ReplayOfTheLatestChapterAddsToItsAwards)
{
    GamePointManager m;
    m.AddPoints(1, 191, 5);
    m.AddPoints(2, 201, 5);
    m.AddPoints(2, 201, 5);
    // 1 + 2 + 2: the repeated award takes a third slot beside the earlier one instead of replacing
    // it.
    EXPECT_EQ(m.totalPoints(), 5);
    EXPECT_EQ(stored("GamePointsChapters")[0], 191);
    EXPECT_EQ(stored("GamePointsChapters")[2], 201);
}

TEST_F(Points, AwardInAnEarlierChapterFreesThatChapterAndLaterOnes)
{
    GamePointManager m;
    m.AddPoints(1, 191, 5);
    m.AddPoints(2, 201, 5);
    engine::LogCapture log;
    m.AddPoints(4, 191, 5);
    EXPECT_TRUE(log.contains("Strip forward of chapterid: 191"));
    // The awards of 1 for chapter 191 and 2 for chapter 201 are both gone, leaving 4 and not 7.
    // The new award takes the first freed slot, and the slot after it reads 0 again.
    EXPECT_EQ(m.totalPoints(), 4);
    EXPECT_EQ(stored("GamePoints")[0], 4);
    EXPECT_EQ(stored("GamePointsChapters")[0], 191);
    EXPECT_EQ(stored("GamePointsChapters")[1], 0);
}

TEST_F(Points, AnotherStoryWipesTheAwards)
{
    GamePointManager m;
    m.AddPoints(1, 191, 5);
    m.AddPoints(2, 201, 5);
    engine::LogCapture log;
    // The last argument is the story: going from 5 to 6 clears both earlier awards before the 3
    // points are added.
    m.AddPoints(3, 351, 6);
    EXPECT_TRUE(log.contains("Stripping all points"));
    EXPECT_EQ(engine::Prefs::getInt("GamePointsStoryId"), 6);
    GamePointManager reread;
    EXPECT_EQ(reread.totalPoints(), 3);
    // A chapter id of 0 marks a free slot, so this counts the awards left.
    EXPECT_EQ(std::count_if(reread.gamePointsChapterIDs.begin(), reread.gamePointsChapterIDs.end(),
                            [](int id) { return id != 0; }),
              1);
}

TEST_F(Points, FullBookDropsTheAward)
{
    engine::Prefs::setInt("GamePointsStoryId", 5);
    GamePointManager m;
    // One point in each of the 50 slots. Chapter and story stay the same, so no strip or wipe
    // frees a slot on the way.
    for (int i = 0; i < 50; ++i)
        m.AddPoints(1, 191, 5);
    engine::LogCapture log;
    m.AddPoints(1, 191, 5);
    EXPECT_FALSE(log.contains("Points successfully awarded"));
    EXPECT_TRUE(log.contains("Points: 50"));
    EXPECT_TRUE(log.contains("Point Length: 50"));
    EXPECT_EQ(GamePointManager().totalPoints(), 50);
}

TEST_F(Points, ArraysOfDifferentLengthsInTheStoreAreReadSafely)
{
    PrefsX::SetIntArray("GamePoints", {5, 6, 7});
    PrefsX::SetIntArray("GamePointsChapters", {191});
    GamePointManager m;
    // Only the first value has a chapter to go with it, so the total is 5 and not 5 + 6 + 7 = 18.
    EXPECT_EQ(m.totalPoints(), 5);
    m.AddPoints(1, 191, 0); // no slot free: dropped, nothing read out of bounds
    EXPECT_EQ(m.totalPoints(), 5);
}

} // namespace
} // namespace novel::testing
