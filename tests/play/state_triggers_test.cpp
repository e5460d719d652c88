// Story state triggers: route-end scoring, gallery unlocks, story ends, locked chapters.
#include "play/game_state_triggers.h"
#include "play/play_fixture.h"
#include "state/prefs_x.h"

#include <gtest/gtest.h>

namespace novel::testing {
namespace {

// Checks the state triggers at two levels: called directly on a controller with hand-written
// points, and through a PlayWorld that plays a tiny story of chapter, series and scene ids. Points
// go into the preference store before the trigger scene is flagged or played. Results come back
// through the same store, which holds the redirect request, the gallery cells and the screen to
// return to; the played cases also read the controller and the loaded scene's name.
struct RouteEndCase {
    int triggerScene;
    int points;
    int scene, series, chapter;
};

class RouteEnd : public ::testing::TestWithParam<RouteEndCase> {
protected:
    void SetUp() override { engine::Prefs::openInMemory(); }
    void TearDown() override { engine::Prefs::close(); }
};

TEST_P(RouteEnd, PointsChooseTheEnding)
{
    const RouteEndCase& c = GetParam();
    // Only slot 0 of the 50 is filled, so no other score can count. For trigger scene 32031, 79
    // points expect scene 33711 and 80 expect 32041, which pins that boundary to a single point.
    std::vector<int> points(50, 0), chapters(50, 0);
    points[0] = c.points;
    chapters[0] = 191;
    PrefsX::SetIntArray("GamePoints", points);
    PrefsX::SetIntArray("GamePointsChapters", chapters);
    Game_PlayController play;
    GameStateTriggers triggers(play);
    EXPECT_TRUE(triggers.flagEndOfRoute(c.triggerScene));
    EXPECT_EQ(engine::Prefs::getInt("ForceRedirect"), 1);
    EXPECT_EQ(engine::Prefs::getInt("ForceRedirectSceneId"), c.scene);
    EXPECT_EQ(engine::Prefs::getInt("ForceRedirectSceneSeriesId"), c.series);
    EXPECT_EQ(engine::Prefs::getInt("ForceRedirectChapterId"), c.chapter);
}

// The factor 100 / (2 x questions) is a whole number: 1 for 40 and 44 questions.
INSTANTIATE_TEST_SUITE_P(Thresholds, RouteEnd,
                         ::testing::Values(RouteEndCase {32031, 49, 63311, 2591, 381},
                                           RouteEndCase {32031, 79, 33711, 1601, 201},
                                           RouteEndCase {32031, 80, 32041, 1571, 191},
                                           RouteEndCase {73231, 72, 73356, 2907, 437}));

TEST(RouteEndInPlay, LeavingTheTriggerSceneGoesToTheEndingAtOnce)
{
    // Scene 65525 follows the trigger in the same series, so advancing in list order would land
    // there; reaching 32041 takes the redirect.
    PlayWorld w({{44, {{312, {{32031, "The choice is made."}, {65525, "Not this one."}}}}},
                 {191, {{1571, {{32041, "Happy."}}}}}});
    std::vector<int> points(50, 0), chapters(50, 0);
    points[0] = 80;
    chapters[0] = 44;
    PrefsX::SetIntArray("GamePoints", points);
    PrefsX::SetIntArray("GamePointsChapters", chapters);
    w.startAt(44, 312, 32031);
    w.advance();
    EXPECT_EQ(w.play().CurrentChapter->chapterId, 191);
    EXPECT_EQ(w.sceneId(), 32041);
    // Following the redirect uses up the request; a flag left at 1 would still be asking for a
    // jump.
    EXPECT_EQ(w.prefInt("ForceRedirect"), 0);
}

TEST(Gallery, Background3788UnlocksTwoCells)
{
    PlayWorld w({{44, {{312, {{65524, "View.", {{"backgroundImageID", "3788"}}}}}}}});
    w.startAt(44, 312, 65524);
    EXPECT_EQ(w.prefInt("YoritoRow1Col4"), 1);
    EXPECT_EQ(w.prefInt("YoritoRow2Col1"), 1);
}

TEST(StoryEnd, FlagOnArrivalEndingScreenOnLeaving)
{
    // Scene 67595 gives the last advance somewhere to go, so the ending screen proves that the end
    // scene stops the story, not the end of the list.
    PlayWorld w({{44, {{312, {{65524, "Almost."}, {67594, "The end."}, {67595, "Never shown."}}}}}});
    w.startAt(44, 312, 65524);
    w.finishLine();
    w.play().clickFastForwardStep1(); // arriving at a story end stops fast forward
    w.world->seconds(0.6);
    ASSERT_EQ(w.sceneId(), 67594);
    EXPECT_EQ(w.prefInt("SoreiHappyEndStarted"), 1);
    EXPECT_EQ(w.play().fastForwardSpeed, 1);
    EXPECT_TRUE(w.play().sceneIsEndOfGame);
    // Arrival only sets the flags and play stays in its scene; the ending screen loads on the next
    // advance.
    EXPECT_EQ(w.world->scene(), "Game_Play");
    w.advance();
    w.world->frames(1);
    EXPECT_EQ(w.world->scene(), "Game_Play_Ending");
    EXPECT_EQ(engine::Prefs::getString("End_Game_Redirect"), "Main_Sorei_Chapters_Main");
}

TEST(StoryEnd, SceneWithoutAFlagStillMarksTheEnd)
{
    PlayWorld w({{44, {{312, {{65524, "Almost."}, {68892, "The end."}}}}}});
    w.startAt(44, 312, 65524);
    w.advance();
    EXPECT_TRUE(w.play().sceneIsEndOfGame);
    w.advance();
    w.world->frames(1);
    EXPECT_EQ(engine::Prefs::getString("End_Game_Redirect"), "Main_Sorei_Story");
}

TEST(LockedChapter, LeadsToComingSoonWithoutUnlocking)
{
    // Chapter 42 is listed in the story but not released.
    PlayWorld w(
        {{44, {{312, {{65524, "Open."}}}}}, {42, {{900, {{9001, "Locked.", {{"backgroundImageID", "1804"}}}}}}}});
    w.startAt(42, 900, 9001);
    w.world->frames(1);
    EXPECT_EQ(w.world->scene(), "Game_Play_ComingSoon");
    // Asking for the key and not its value means even a stored 0 would fail.
    EXPECT_FALSE(engine::Prefs::hasKey("SoreiRow1Col1"));
    EXPECT_EQ(w.prefInt("SavedChapterId"), 42);
}

} // namespace
} // namespace novel::testing
