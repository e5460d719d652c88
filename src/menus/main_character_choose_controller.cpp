#include "menus/main_character_choose_controller.h"

#include "core/route_table.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "kit/menu_back_button.h"
#include "kit/menu_builder.h"
#include "menus/menu_scene_names.h"

#include <algorithm>

namespace novel {

void MainCharacterChooseController::update()
{
    if (engine().input().backPressed())
        onBackClick();
}

void MainCharacterChooseController::openStory(std::string_view storyScene)
{
    MenuBackButton::addLastScene(goBackSceneName);
    engine().loadScene(std::string(storyScene));
}

void MainCharacterChooseController::onBackClick() { goBack(engine()); }

void buildCharacterChooseScene(engine::Engine& e)
{
    auto& canvas = menu::buildScreen(e, {"character_background", 20});
    auto& c = menu::controllerObject(e, "MainCharacterChooseController").addComponent<MainCharacterChooseController>();
    c.goBackSceneName = std::string(scene_names::kCharacterChoose);
    menu::title(canvas, "Choose a character");

    // Six portrait cards in a row across the layout area.
    float cardWidth = std::min(280.f, (menu_style::kLayoutArea.x - 120) / 6 - 20);
    float x = -(cardWidth + 20) * 2.5f;
    int index = 0;
    for (const RouteRow& route : kRoutes) {
        auto& card =
            menu::characterCard(canvas, std::string(route.chooserHandler), route.name, route.cardArt, route.cardNote,
                                {x, 40}, cardWidth, [&c, scene = route.storyScene] { c.openStory(scene); });
        menu::placeCardTall(card.object(), index++, cardWidth);
        x += cardWidth + 20;
    }
    menu::backButton(canvas, [&c] { c.onBackClick(); });
}

} // namespace novel
