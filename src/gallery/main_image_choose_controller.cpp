#include "gallery/main_image_choose_controller.h"

#include "engine/core/engine.h"
#include "gallery/gallery_tables.h"
#include "kit/menu_back_button.h"
#include "kit/menu_builder.h"

#include <algorithm>
#include <array>
#include <string>

namespace novel {

void MainImageChooseController::update()
{
    if (engine().input().backPressed())
        onBackClick();
}

void MainImageChooseController::openGrid(std::string_view gridScene)
{
    MenuBackButton::addLastScene(kGalleryChooserScene);
    engine().loadScene(std::string(gridScene));
}

void MainImageChooseController::onBackClick() { goBack(engine()); }

void buildImageChooseScene(engine::Engine& e)
{
    auto& canvas = menu::buildScreen(e, {"gallery_background", 24});
    auto& c = menu::controllerObject(e, "MainImageChooseController").addComponent<MainImageChooseController>();
    menu::title(canvas, "Gallery");

    struct Card {
        const char* name;
        const char* art;
        const char* note;
    };
    // In the order of the chooser table, whose handlers name the cards.
    static constexpr std::array<Card, 6> kCards {{
        {"Sorei", "card_sorei", ""},
        {"Tomaru", "card_tomaru", ""},
        {"Yorito", "card_yorito", ""},
        {"Nagimori", "card_nagimori", ""},
        {"Hirune", "card_hirune", "Coming soon"},
        {"Mizuha", "card_mizuha", "Coming soon"},
    }};
    static_assert(kCards.size() == kGalleryChooser.size());
    float cardWidth = std::min(280.f, (menu_style::kLayoutArea.x - 120) / 6 - 20);
    float x = -(cardWidth + 20) * 2.5f;
    for (std::size_t i = 0; i < kCards.size(); ++i) {
        const auto& card = kCards[i];
        menu::characterCard(canvas, std::string(kGalleryChooser[i].handler), card.name, card.art, card.note, {x, 40},
                            cardWidth, [&c, scene = kGalleryChooser[i].gridScene] { c.openGrid(scene); });
        x += cardWidth + 20;
    }
    menu::backButton(canvas, [&c] { c.onBackClick(); });
}

} // namespace novel
