// A new player's way through the menus, as the headless runner drives it: splash,
// intro movie, name, route and chapter, play, and back from the ending screen through
// every menu to the main menu.
#include "menu_world.h"

#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::vector<std::string> scenesIn(const std::string& events)
{
    std::vector<std::string> out;
    std::istringstream lines(events);
    const std::string marker = "{\"event\":\"scene\",\"name\":\"";
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(marker))
            out.push_back(line.substr(marker.size(), line.size() - marker.size() - 2));
    return out;
}

} // namespace

TEST(NewPlayer, FromTheSplashToAChapterAndBackToTheMainMenu)
{
    auto world = novel::testing::freshWorld();
    ASSERT_TRUE(world->start("Main_Splash"));
    for (const char* line : {
             "wait 3.5",
             "wait 30",
             "frames 1",
             "type firstName Aki",
             "type lastName Mori",
             "click savePlayerName",
             "frames 1",
             "click onStartGameClick",
             "frames 1",
             "click onCharacterClick",
             "frames 1",
             "click onSoreiClick",
             "frames 1",
             "click OnClickMainStoryOpen",
             "frames 1",
             "click OnClickChapter1",
             "frames 2",
         })
        world->script(line);
    EXPECT_EQ(engine::Prefs::getInt("SavedChapterId"), 43);

    // A finished chapter leaves play through the ending screen, which returns to the
    // menu play stored; from there the back controls lead home.
    engine::Prefs::setString("End_Game_Redirect", "Main_Sorei_Chapters_Main");
    for (const char* line : {
             "load Game_Play_Ending",
             "frames 1",
             "click OnSrceenTap",
             "frames 1",
             "click onBackClick",
             "frames 1",
             "click onBackClick",
             "frames 1",
             "click onBackClick",
             "frames 1",
             "click onBackClick",
             "frames 1",
         })
        world->script(line);

    const std::vector<std::string> expected {
        "Main_Splash",      "Main_IntroMovie",          "Main_Menu",        "Main_PlayerName",          "Main_Menu",
        "Main_Season",      "Main_CharacterChoose",     "Main_Sorei_Story", "Main_Sorei_Chapters_Main", "Game_Play",
        "Game_Play_Ending", "Main_Sorei_Chapters_Main", "Main_Sorei_Story", "Main_CharacterChoose",     "Main_Season",
        "Main_Menu",
    };
    EXPECT_EQ(scenesIn(world->events()), expected);
    EXPECT_EQ(world->events().find("\"event\":\"refused\""), std::string::npos) << world->events();
}
