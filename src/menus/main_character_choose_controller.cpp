/*
 * Builds the character screen, where tapping a route's card remembers this scene for the way back
 * and opens that route's story scene, while Escape and the Back button both leave through goBack.
 */
#include "menus/main_character_choose_controller.h"

#include "core/route_table.h"
#include "engine/core/engine.h"
#include "kit/menu_back_button.h"
#include "kit/menu_builder.h"
#include "menus/menu_scene_names.h"

namespace novel {

void MainCharacterChooseController::update()
{
    if (engine().input().backPressed())
        onBackClick();
}

void MainCharacterChooseController::openStory(std::string_view storyScene)
{
    // Pushed before the load, so that going back from the story menu returns to this screen.
    MenuBackButton::addLastScene(goBackSceneName);
    engine().loadScene(std::string(storyScene));
}

void MainCharacterChooseController::onBackClick() { goBack(engine()); }

void buildCharacterChooseScene(engine::Engine& e)
{
    auto& canvas = menu::buildScreen(e, {"character_background"});
    auto& c = menu::controllerObject(e, "MainCharacterChooseController").addComponent<MainCharacterChooseController>();
    c.goBackSceneName = std::string(scene_names::kCharacterChoose);
    menu::title(canvas, "Choose a character");

    menu::routeCards(canvas, [&c](const RouteRow& route) { c.openStory(route.storyScene); });
    menu::backButton(canvas, [&c] { c.onBackClick(); });
}

} // namespace novel
