#include "gallery/main_image_choose_controller.h"

#include "core/route_table.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "gallery/gallery_tables.h"
#include "kit/menu_back_button.h"
#include "kit/menu_builder.h"

#include <algorithm>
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

    float cardWidth = std::min(280.f, (menu_style::kLayoutArea.x - 120) / 6 - 20);
    float x = -(cardWidth + 20) * 2.5f;
    int index = 0;
    for (const RouteRow& route : kRoutes) {
        auto& card =
            menu::characterCard(canvas, std::string(route.chooserHandler), route.name, route.cardArt, route.cardNote,
                                {x, 40}, cardWidth, [&c, scene = route.galleryScene] { c.openGrid(scene); });
        menu::placeCardTall(card.object(), index++, cardWidth);
        x += cardWidth + 20;
    }
    menu::backButton(canvas, [&c] { c.onBackClick(); });
}

} // namespace novel
