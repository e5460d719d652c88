/*
 * Ties the name of each menu scene added here to the function that builds its screen. Single
 * screens are listed by hand, while the route story menus and the chapter lists come from their
 * tables, so a new table row gets its scene without a change here.
 */
#include "menus/menu_scenes.h"

#include "engine/core/scene_registry.h"
#include "menus/chapter_list_controller.h"
#include "menus/main_character_choose_controller.h"
#include "menus/main_help_controller.h"
#include "menus/main_intro_movie_controller.h"
#include "menus/main_load_controller.h"
#include "menus/main_menu_controller.h"
#include "menus/main_player_name_controller.h"
#include "menus/main_season_controller.h"
#include "menus/main_settings_controller.h"
#include "menus/main_splash_controller.h"
#include "menus/menu_scene_names.h"
#include "menus/route_story_controller.h"

#include <string>

namespace novel {

void registerMenuScenes(engine::SceneRegistry& registry)
{
    using namespace scene_names;
    // Keep these three first: counted from 0, the splash, intro movie and main menu take positions
    // 0, 1 and 2.
    registry.add(std::string(kSplash), buildSplashScene);
    registry.add(std::string(kIntroMovie), buildIntroMovieScene);
    registry.add(std::string(kMainMenu), buildMainMenuScene);
    registry.add(std::string(kPlayerName), buildPlayerNameScene);
    registry.add(std::string(kSettings), buildSettingsScene);
    registry.add(std::string(kHelp), buildHelpScene);
    registry.add(std::string(kHelpStory), buildStoryHelpScene);
    registry.add(std::string(kLoad), buildLoadScene);
    registry.add(std::string(kSeason), buildSeasonScene);
    registry.add(std::string(kCharacterChoose), buildCharacterChooseScene);
    // The callback keeps a reference to the row, which stays valid after the loop because
    // kStoryMenus has static storage.
    for (const auto& route : kStoryMenus)
        registry.add(std::string(route.storyScene), [&route](engine::Engine& e) { buildRouteStoryScene(e, route); });
    for (const auto& list : kChapterLists)
        registry.add(std::string(list.scene), [&list](engine::Engine& e) { buildChapterListScene(e, list); });
}

} // namespace novel
