// The first start: splash, defaults, intro movie, then the name screen or the main menu.
#include "menu_world.h"

#include "engine/audio/audio_source.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

using engine::Prefs;
using novel::testing::freshWorld;
using novel::testing::WorldOptions;

namespace {

// Long enough for the splash delay and its fade.
constexpr double kSplashSeconds = 3.5;

} // namespace

// Pins the first three positions because the intro movie ends on the scene at position 2.
// Inserting a scene ahead of the main menu would change where the movie leads.
TEST(Splash, TheSceneListStartsWithSplashIntroMovieAndMainMenu)
{
    auto world = freshWorld();
    auto& scenes = world->engine().scenes();
    EXPECT_EQ(scenes.nameAt(0), "Main_Splash");
    EXPECT_EQ(scenes.nameAt(1), "Main_IntroMovie");
    EXPECT_EQ(scenes.nameAt(2), "Main_Menu");
}

// Each case starts with no stored name and no record of the movie having played, so the operating
// system string alone decides. Linux and Windows 10 go to the movie; Android and Windows 7 pass it
// by.
TEST(Splash, FirstStartGoesByOperatingSystem)
{
    struct Case {
        const char* os;
        const char* after;
    };
    // Without a stored name, a system that skips the movie lands on the name screen.
    const Case cases[] = {
        {"Linux 6.1 Debian GNU/Linux 12", "Main_IntroMovie"},
        {"Android OS 13 / API-33", "Main_PlayerName"},
        {"Windows 7 Service Pack 1 (6.1.7601) 64bit", "Main_PlayerName"},
        {"Windows 10 (10.0.19045) 64bit", "Main_IntroMovie"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.os);
        WorldOptions options;
        options.os = c.os;
        auto world = freshWorld(options);
        ASSERT_TRUE(world->start("Main_Splash"));
        world->seconds(kSplashSeconds);
        EXPECT_EQ(world->scene(), c.after);
    }
}

// Follows the movie flag through two starts in one world: 0 while the movie is on screen, 1 once
// it has ended, and on the second splash it sends the player straight to the main menu.
TEST(Splash, IntroMovieEndsOnTheSceneAtPositionTwoAndIsNotShownAgain)
{
    auto world = freshWorld();
    // With both names stored the main menu stays open; without them it would pass the player on to
    // the name screen and hide where the movie itself led.
    novel::testing::storeName("Aki", "Mori");
    ASSERT_TRUE(world->start("Main_Splash"));
    world->seconds(kSplashSeconds);
    ASSERT_EQ(world->scene(), "Main_IntroMovie");
    EXPECT_EQ(Prefs::getInt("movieHasPlayed", 0), 0);
    // The movie's own soundtrack plays with it.
    world->seconds(0.5);
    auto* screen = world->find("IntroMovie");
    ASSERT_NE(screen, nullptr);
    auto* soundtrack = screen->getComponent<engine::AudioSource>();
    ASSERT_NE(soundtrack, nullptr);
    EXPECT_TRUE(soundtrack->isPlaying());
    // Gives the movie up to 60 seconds, 120 steps of half a second, and stops at the first step
    // that leaves its scene. A movie that hangs therefore fails the check below and does not loop
    // forever.
    for (int i = 0; i < 120 && world->scene() == "Main_IntroMovie"; ++i)
        world->seconds(0.5);
    EXPECT_EQ(world->scene(), "Main_Menu");
    EXPECT_EQ(Prefs::getInt("movieHasPlayed", 0), 1);

    // Loaded in the same world, so the flag written by the first showing is still in the prefs.
    world->script("load Main_Splash");
    world->seconds(kSplashSeconds);
    EXPECT_EQ(world->scene(), "Main_Menu");
}

// Both names are needed to count as named: a first name alone and a last name alone must each lead
// to the name screen.
TEST(Splash, AHalfNameLeadsToTheNameScreen)
{
    for (auto [first, last] : {std::pair {"Aki", ""}, std::pair {"", "Mori"}}) {
        auto world = freshWorld();
        novel::testing::storeName(first, last);
        // Marks the movie as seen, so the splash skips it and the name screen is reached within
        // the splash time.
        Prefs::setInt("movieHasPlayed", 1);
        ASSERT_TRUE(world->start("Main_Splash"));
        world->seconds(kSplashSeconds);
        EXPECT_EQ(world->scene(), "Main_PlayerName") << first << "/" << last;
    }
}

// The font size is stored before the start and must survive it, while the untouched keys receive
// their defaults.
TEST(Splash, DefaultsAreWrittenOnlyWhenAbsent)
{
    auto world = freshWorld();
    Prefs::setInt("GameDialogFontSize", 30);
    ASSERT_TRUE(world->start("Main_Splash"));
    world->frames(1);
    EXPECT_EQ(Prefs::getInt("GameDialogFontSize", -1), 30);
    EXPECT_EQ(Prefs::getInt("GameDialogOpacity", -1), 5);
    EXPECT_EQ(Prefs::getInt("GameSoundVolume", -1), 5);
    // The default here is 0, so the fallback of -1 is what tells a written value from a missing
    // key.
    EXPECT_EQ(Prefs::getInt("GameFastForwardSpeed", -1), 0);
    EXPECT_TRUE(Prefs::hasKey("GameCurrentChapterId"));
    EXPECT_TRUE(Prefs::hasKey("GameCurrentSceneId"));
    // The movie flag gets no default; it appears once the movie has ended or failed to play.
    EXPECT_FALSE(Prefs::hasKey("movieHasPlayed"));
}

// The splash waits 2.5 seconds and then fades for 0.5, so it leaves at about 3.0. The checks sit
// on either side, at 2.9 and 3.1.
TEST(Splash, FadeTakesHalfASecondEvenFromFullTransparency)
{
    auto world = freshWorld();
    ASSERT_TRUE(world->start("Main_Splash"));
    // Starts the card fully transparent, so a fade that stopped on reaching zero alpha would leave
    // at once, before the check at 2.9 seconds.
    world->find("SplashArt")->getComponent<engine::CanvasGroup>()->alpha = 0;
    world->seconds(2.5 + 0.4);
    EXPECT_EQ(world->scene(), "Main_Splash");
    world->seconds(0.2);
    EXPECT_EQ(world->scene(), "Main_IntroMovie");
}

// A file is present but holds no video, so opening it fails. The failure has to count as having
// played, or each later start would run into the same broken movie.
TEST(IntroMovie, AMovieThatCannotPlayDoesNotHoldThePlayer)
{
    novel::testing::TempFolder content;
    content.write("StreamingAssets/intro.webm", "not a movie");
    WorldOptions options;
    options.content = content.path();
    auto world = freshWorld(options);
    ASSERT_TRUE(world->start("Main_IntroMovie"));
    world->frames(2);
    EXPECT_EQ(Prefs::getInt("movieHasPlayed", 0), 1);
    EXPECT_EQ(world->scene(), "Main_PlayerName"); // via the main menu, as no name is stored
}

// The splash card carries the game's title in its picture: a wide view is covered by it,
// an upright one shows all of it rather than cutting the title's ends away.
TEST(Splash, TheTitleCardShowsWholeWhenHeldUpright)
{
    struct Case {
        int width, height;
        bool whole;
    };
    // The two shapes need opposite fits: covering means the picture is at least as large as the
    // view in both directions, showing it whole means it is at most as large in both. Half a
    // canvas unit is allowed for rounding.
    for (const Case c : {Case {1920, 1080, false}, Case {720, 1280, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        WorldOptions options;
        options.width = c.width;
        options.height = c.height;
        auto world = freshWorld(options);
        ASSERT_TRUE(world->start("Main_Splash"));
        world->frames(2);
        engine::Object* art = world->find("Art");
        ASSERT_NE(art, nullptr);
        auto* rt = art->getComponent<engine::RectTransform>();
        engine::Vec2 view = rt->canvas()->size();
        engine::Rect drawn = rt->rect();
        if (c.whole) {
            EXPECT_LE(drawn.width, view.x + 0.5f);
            EXPECT_LE(drawn.height, view.y + 0.5f);
        } else {
            EXPECT_GE(drawn.width, view.x - 0.5f);
            EXPECT_GE(drawn.height, view.y - 0.5f);
        }
    }
}
