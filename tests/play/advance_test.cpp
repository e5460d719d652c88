// The advance loop: starting from the saved position, saving after every scene, the
// tap while printing, fades that delay the save, the end of a chapter, and where play
// starts when nothing is saved.
#include "engine/core/input.h"
#include "play/play_fixture.h"
#include "play/read_scenes.h"

#include <gtest/gtest.h>

namespace novel::testing {
namespace {

// Chapter 43 starts at series 301, scene 65514 and returns to no menu; chapter 44 starts
// at 312 / 65524 and returns to "Main_Sorei_Story".
FChapter chapter43() { return {43, {{301, {{65514, "First."}, {65515, "Second."}, {65516, "Third."}}}}}; }

TEST(PlayAdvance, StartsAtTheSavedPositionAndSavesEveryScene)
{
    PlayWorld w({chapter43()});
    // 65515 is the second of three scenes, so this shows that play does not fall back to the start
    // of the series.
    w.startAt(43, 301, 65515);
    EXPECT_EQ(w.sceneId(), 65515);
    EXPECT_EQ(w.prefInt("SavedChapterId"), 43);
    EXPECT_EQ(w.prefInt("SavedSceneSeriesId"), 301);
    EXPECT_EQ(w.prefInt("SavedSceneId"), 65515);

    w.advance();
    EXPECT_EQ(w.sceneId(), 65516);
    EXPECT_EQ(w.prefInt("SavedSceneId"), 65516);
    EXPECT_TRUE(w.world->events().find(R"({"event":"line","title":"","text":"Third."})") != std::string::npos);
}

// The first tap on a printing line completes it and stays on the scene; only the second tap moves
// on.
TEST(PlayAdvance, TapWhilePrintingCompletesWithTwoCharactersShown)
{
    PlayWorld w({{43, {{301, {{65514, "A long enough line to be printing for a while."}, {65515, "Next."}}}}}});
    w.startAt(43, 301, 65514);
    w.world->frames(10); // about five characters are on the label
    ASSERT_FALSE(w.play().bDialogIsFinished);
    // Two characters is the least at which a tap completes the line. With fewer, the tap would
    // advance and the checks below would test something else, so the test stops here.
    ASSERT_GE(w.play().dialogSay->text.size(), 2u);
    w.tap();
    EXPECT_EQ(w.sceneId(), 65514);
    EXPECT_TRUE(w.play().bDialogIsFinished);
    EXPECT_EQ(w.play().dialogSay->text, "A long enough line to be printing for a while.");
    w.tap();
    EXPECT_EQ(w.sceneId(), 65515);
}

TEST(PlayAdvance, TapWithFewerThanTwoCharactersShownAdvances)
{
    PlayWorld w({chapter43()});
    w.startAt(43, 301, 65514);
    ASSERT_LT(w.play().dialogSay->text.size(), 2u); // the first frame shows nothing yet
    // Below the limit the tap counts as an advance, and the line is left without ever being
    // completed.
    w.tap();
    EXPECT_EQ(w.sceneId(), 65515);
}

TEST(PlayAdvance, FadeOutDelaysTheSaveUntilTheCoverIsOpaque)
{
    // stageRightPosEffect acts when its scene is left, so the cover closes here although the value
    // reads "Fade-In". stageLeftPosEffect, used in the next test, acts on arrival.
    PlayWorld w({{43, {{301, {{65514, "Leaving.", {{"stageRightPosEffect", "Fade-In"}}}, {65515, "Arrived."}}}}}});
    w.startAt(43, 301, 65514);
    w.advance();
    // The new scene is current at once, but shown and saved only when the fade ends.
    EXPECT_EQ(w.sceneId(), 65515);
    EXPECT_EQ(w.prefInt("SavedSceneId"), 65514);
    EXPECT_TRUE(w.play().fadeCoverPanel->activeSelf());
    // After 0.3 s the fade is still running and the store names the scene being left; after 0.8 s
    // in all it has ended and 65515 is stored.
    w.world->seconds(0.3);
    EXPECT_EQ(w.prefInt("SavedSceneId"), 65514);
    w.world->seconds(0.5);
    EXPECT_EQ(w.prefInt("SavedSceneId"), 65515);
    // The arriving scene has no fade-in, so the cover left by the fade-out goes.
    EXPECT_FALSE(w.play().fadeCoverPanel->activeSelf());
}

TEST(PlayAdvance, FadeInHidesTheBoxAndStartsTheLineWhenTheCoverIsGone)
{
    PlayWorld w({{43, {{301, {{65514, "Behind the cover.", {{"stageLeftPosEffect", "Fade-In"}}}}}}}});
    w.startAt(43, 301, 65514);
    // While the cover is up the line is neither shown nor sent as an event, so a listener hears it
    // no sooner than the player sees it.
    EXPECT_FALSE(w.play().dialogContainer->activeSelf());
    EXPECT_GT(w.play().fadeCoverImage->color.a, 0.9f);
    EXPECT_EQ(w.world->events().find("\"event\":\"line\""), std::string::npos);
    w.world->seconds(0.7);
    EXPECT_FALSE(w.play().fadeCoverPanel->activeSelf());
    EXPECT_TRUE(w.play().dialogContainer->activeSelf());
    EXPECT_NE(w.world->events().find("Behind the cover."), std::string::npos);
}

int countOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// A place change: the last line of one place fades out, the next place fades in. A tap
// during either fade ends it and shows the arriving line whole; the next tap reads on.
// No line is lost from the screen, the log or the read record, and none is sent twice.
TEST(PlayAdvance, TapDuringAFadeShowsTheArrivingSceneInsteadOfSkippingIt)
{
    for (double tapAt : {0.1, 0.8}) { // during the fade-out, during the fade-in
        PlayWorld w({{43,
                      {{301,
                        {{65514, "Leaving.", {{"stageRightPosEffect", "Fade-In"}}},
                         {65515, "Arrived.", {{"stageLeftPosEffect", "Fade-In"}}},
                         {65516, "Afterwards."}}}}}});
        w.startAt(43, 301, 65514);
        w.advance();
        w.world->seconds(tapAt);
        ASSERT_TRUE(w.play().fadeCoverPanel->activeSelf()) << tapAt;
        w.tap();
        w.world->frames(2);
        EXPECT_EQ(w.sceneId(), 65515) << tapAt;
        EXPECT_FALSE(w.play().fadeCoverPanel->activeSelf()) << tapAt;
        EXPECT_TRUE(w.play().bDialogIsFinished) << tapAt;
        EXPECT_EQ(w.play().dialogSay->text, "Arrived.") << tapAt;
        EXPECT_EQ(w.prefInt("SavedSceneId"), 65515) << tapAt;
        EXPECT_TRUE(w.play().reading.readScenes->isRead(43, 65515)) << tapAt;
        w.tap();
        w.world->seconds(1.5);
        EXPECT_EQ(w.sceneId(), 65516) << tapAt;
        const std::string events = w.world->events();
        EXPECT_EQ(countOf(events, R"("text":"Arrived.")"), 1) << tapAt;
        EXPECT_EQ(countOf(events, R"("text":"Afterwards.")"), 1) << tapAt;
        ASSERT_EQ(w.play().dialogHistory.size(), 3u) << tapAt;
        EXPECT_NE(w.play().dialogHistory[1].find("Arrived."), std::string::npos) << tapAt;
    }
}

TEST(PlayAdvance, EndOfChapterKeepsTheLastSceneUntilTheNextTap)
{
    PlayWorld w({{44, {{312, {{65524, "The last line."}}}}}});
    w.startAt(44, 312, 65524);
    // With no scene left, the current id drops to 0 and gameHasEnded is set, but the label stays
    // as it was. The change to the ending screen waits for the tap.
    w.advance();
    EXPECT_EQ(w.world->scene(), "Game_Play");
    EXPECT_EQ(w.sceneId(), 0);
    EXPECT_EQ(w.play().dialogSay->text, "The last line.");
    EXPECT_TRUE(w.play().gameHasEnded);
    // The stored id does not follow the current one to 0, so the saved position still names a real
    // scene.
    EXPECT_EQ(w.prefInt("SavedSceneId"), 65524);
    w.tap();
    EXPECT_EQ(w.world->scene(), "Game_Play_Ending");
    EXPECT_EQ(engine::Prefs::getString("End_Game_Redirect"), "Main_Sorei_Story");
}

TEST(PlayAdvance, ArmedRedirectFromAnEarlierVisitIsClearedAtStart)
{
    PlayWorld w({chapter43()});
    // The redirect points at 65516, while the scene that follows 65514 is 65515. The last check
    // can therefore tell a cleared redirect from one that still acts.
    engine::Prefs::setInt("ForceRedirect", 1);
    engine::Prefs::setInt("ForceRedirectChapterId", 43);
    engine::Prefs::setInt("ForceRedirectSceneSeriesId", 301);
    engine::Prefs::setInt("ForceRedirectSceneId", 65516);
    w.startAt(43, 301, 65514);
    EXPECT_EQ(w.prefInt("ForceRedirect"), 0);
    w.advance();
    EXPECT_EQ(w.sceneId(), 65515);
}

TEST(PlayAdvance, NothingSavedStartsTheGamesFirstChapter)
{
    PlayWorld w({{41, {{294, {{64684, "The very beginning."}, {64685, "Then."}}}}}});
    // start() is called without a position, so the chapter, series and scene all come from the
    // fallback, and that fallback is then saved like any other position.
    w.start();
    EXPECT_EQ(w.play().CurrentChapter->chapterId, 41);
    EXPECT_EQ(w.sceneId(), 64684);
    EXPECT_EQ(w.prefInt("SavedSceneSeriesId"), 294);
    EXPECT_TRUE(w.world->log().contains("No saved position, starting chapter 41"));
}

TEST(PlayAdvance, SavedSceneMissingFromTheChapterStartsTheChapterOver)
{
    PlayWorld w({chapter43()});
    // No scene has the id 99999, so the first scene of the chapter is taken instead of ending
    // play.
    w.startAt(43, 301, 99999);
    EXPECT_EQ(w.sceneId(), 65514);
}

TEST(PlayAdvance, NoPlayerNameLeavesForTheNameScreen)
{
    PlayWorld w({chapter43()});
    engine::Prefs::setString("lastName", "");
    w.startAt(43, 301, 65514);
    w.world->frames(1);
    EXPECT_EQ(w.world->scene(), "Main_PlayerName");
}

TEST(PlayAdvance, PanelOpenStopsTheAdvance)
{
    PlayWorld w({chapter43()});
    w.startAt(43, 301, 65514);
    // The line is finished first, so that the open menu, and not the printing, is what holds the
    // advance back.
    w.finishLine();
    w.play().ClickMenu();
    w.play().moveSceneForward();
    EXPECT_EQ(w.sceneId(), 65514);
}

TEST(PlayAdvance, MissingChapterFileShowsNothingAndLeavesThroughTheEndingScreen)
{
    PlayWorld w({{44, {{312, {{65524, "Here."}}}}}});
    // The file goes after the world is built but before play starts, so loading the chapter fails
    // and the scene id stays 0.
    std::filesystem::remove(w.content().path() / "Resources/XML/chapter_44.xml");
    w.startAt(44, 312, 65524);
    EXPECT_EQ(w.sceneId(), 0);
    w.tap();
    w.tap();
    w.world->frames(1);
    EXPECT_EQ(w.world->scene(), "Game_Play_Ending");
    // The redirect is still the one for chapter 44, even though its file is gone.
    EXPECT_EQ(engine::Prefs::getString("End_Game_Redirect"), "Main_Sorei_Story");
}

TEST(PlayAdvance, SpaceAdvancesLikeATapButNotThroughAPanel)
{
    PlayWorld w({chapter43()});
    w.startAt(43, 301, 65514);
    w.finishLine();
    w.world->keyPress(engine::Key::Space);
    EXPECT_EQ(w.sceneId(), 65515);
    w.finishLine();
    // The line is complete again here, so only the open panel can be what stops the second key
    // press.
    w.play().ClickMenu();
    w.world->keyPress(engine::Key::Space);
    EXPECT_EQ(w.sceneId(), 65515);
}

} // namespace
} // namespace novel::testing
