// The ending and coming-soon screens: the menu track and the way back.
#include "core/persistent_objects.h"
#include "engine/audio/audio_source.h"
#include "engine/core/input.h"
#include "play/music_controller.h"
#include "play/play_fixture.h"

#include <gtest/gtest.h>

namespace novel::testing {
namespace {

struct RedirectCase {
    const char* scene;
    // nullopt leaves the setting unwritten, while an empty string is written as such. Both must
    // lead to the main menu.
    std::optional<std::string> stored;
    const char* expected;
};

class EndScreenRedirect : public ::testing::TestWithParam<RedirectCase> {};

// The redirect is stored before the screen starts, and the tap then has to lead to it.
TEST_P(EndScreenRedirect, TapGoesToTheStoredMenu)
{
    // The end screens show no scene of a story; this is just a small one for the world to be built
    // on.
    PlayWorld w({{44, {{312, {{65524}}}}}});
    if (GetParam().stored)
        engine::Prefs::setString("End_Game_Redirect", *GetParam().stored);
    w.world->start(GetParam().scene);
    w.world->frames(1);
    ASSERT_TRUE(w.world->click("OnSrceenTap"));
    EXPECT_EQ(w.world->scene(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndScreenRedirect,
                         ::testing::Values(RedirectCase {"Game_Play_Ending", "Main_Sorei_Chapters_Main",
                                                         "Main_Sorei_Chapters_Main"},
                                           RedirectCase {"Game_Play_Ending", std::nullopt, "Main_Menu"},
                                           RedirectCase {"Game_Play_ComingSoon", std::string(), "Main_Menu"}));

TEST(EndScreen, PlaysTheMenuTrackAndLeavesOnSpace)
{
    PlayWorld w({{44, {{312, {{65524}}}}}});
    engine::Prefs::setString("End_Game_Redirect", "Main_Tomaru_Story");
    w.world->start("Game_Play_Ending");
    // The player is looked at only after a frame, which gives the screen time to start its track.
    w.world->frames(1);
    engine::AudioSource* player = findMusicPlayer(w.world->engine());
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->loop());
    // Space leaves by the same stored redirect as a tap.
    w.world->keyPress(engine::Key::Space);
    EXPECT_EQ(w.world->scene(), "Main_Tomaru_Story");
}

// The volume is zeroed between the start and the first frame, so it is the screen itself that must
// bring it back to the stored 0.7.
TEST(EndScreen, PlaysTheMenuTrackAtTheMenuVolumeWhateverPlayLeft)
{
    for (const char* scene : {"Game_Play_Ending", "Game_Play_ComingSoon"}) {
        SCOPED_TRACE(scene);
        PlayWorld w({{44, {{312, {{65524}}}}}});
        engine::Prefs::setFloat("VolumeLevel", 0.7f);
        w.world->start(scene);
        engine::AudioSource* player = findMusicPlayer(w.world->engine());
        ASSERT_NE(player, nullptr);
        player->setVolume(0); // where a play-screen fade leaves it
        w.world->frames(1);
        EXPECT_FLOAT_EQ(player->volume(), 0.7f);
    }
}

// Each button needs a world of its own, because the first press already leaves the screen.
TEST(EndScreen, APadsAOrBLeavesIt)
{
    for (engine::Key button : {engine::Key::PadA, engine::Key::PadB}) {
        PlayWorld w({{44, {{312, {{65524}}}}}});
        engine::Prefs::setString("End_Game_Redirect", "Main_Tomaru_Story");
        w.world->start("Game_Play_Ending");
        w.world->frames(1);
        w.world->keyPress(button);
        EXPECT_EQ(w.world->scene(), "Main_Tomaru_Story") << engine::keyName(button);
    }
}

// The first advance shows the last scene and the second goes past it to the ending. The test
// stores no redirect, so the menu reached at the end, which is not the main menu used by default,
// comes from what playing the story left in the settings.
TEST(EndScreen, FinishingAStoryEndsOnItsMenu)
{
    PlayWorld w({{44, {{312, {{67593, "Last but one."}, {67594, "Happily ever after."}}}}}});
    w.startAt(44, 312, 67593);
    w.advance();
    w.advance();
    w.world->frames(1);
    ASSERT_EQ(w.world->scene(), "Game_Play_Ending");
    ASSERT_TRUE(w.world->click("OnSrceenTap"));
    EXPECT_EQ(w.world->scene(), "Main_Sorei_Chapters_Main");
}

} // namespace
} // namespace novel::testing
