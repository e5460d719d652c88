#include "menus/main_character_choose_controller.h"

#include "engine/core/engine.h"
#include "kit/menu_back_button.h"
#include "kit/menu_builder.h"
#include "menus/menu_scene_names.h"

#include <algorithm>
#include <array>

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

namespace {

struct Card {
    const char* handler;
    const char* name;
    const char* art;
    const char* note;
    void (MainCharacterChooseController::*action)();
};

constexpr std::array<Card, 6> kCards {{
    {"onSoreiClick", "Sorei", "card_sorei", "", &MainCharacterChooseController::onSoreiClick},
    {"onTomaruClick", "Tomaru", "card_tomaru", "", &MainCharacterChooseController::onTomaruClick},
    {"onYoritoClick", "Yorito", "card_yorito", "", &MainCharacterChooseController::onYoritoClick},
    {"onNagimoriClick", "Nagimori", "card_nagimori", "", &MainCharacterChooseController::onNagimoriClick},
    {"onHiruneClick", "Hirune", "card_hirune", "Coming soon", &MainCharacterChooseController::onHiruneClick},
    {"onMizuhaClick", "Mizuha", "card_mizuha", "Coming soon", &MainCharacterChooseController::onMizuhaClick},
}};

}

void buildCharacterChooseScene(engine::Engine& e)
{
    auto& canvas = menu::buildScreen(e, {"character_background", 20});
    auto& c = menu::controllerObject(e, "MainCharacterChooseController").addComponent<MainCharacterChooseController>();
    c.goBackSceneName = std::string(scene_names::kCharacterChoose);
    menu::title(canvas, "Choose a character");

    // Six portrait cards in a row across the layout area.
    float cardWidth = std::min(280.f, (menu_style::kLayoutArea.x - 120) / 6 - 20);
    float x = -(cardWidth + 20) * 2.5f;
    for (const auto& card : kCards) {
        menu::characterCard(canvas, card.handler, card.name, card.art, card.note, {x, 40}, cardWidth,
                            [&c, a = card.action] { (c.*a)(); });
        x += cardWidth + 20;
    }
    menu::backButton(canvas, [&c] { c.onBackClick(); });
}

} // namespace novel
