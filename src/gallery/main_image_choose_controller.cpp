/*
 * Shows the route cards and opens the chosen route's grid. A card's handler passes the route's
 * gallery scene to openGrid, which records the chooser on the back stack before switching; the
 * back button and back key go through goBack.
 */
#include "gallery/main_image_choose_controller.h"

#include "core/route_table.h"
#include "engine/core/engine.h"
#include "gallery/gallery_tables.h"
#include "kit/menu_back_button.h"
#include "kit/menu_builder.h"

#include <string>

namespace novel {

void MainImageChooseController::update()
{
    if (engine().input().backPressed())
        onBackClick();
}

void MainImageChooseController::openGrid(std::string_view gridScene)
{
    // Without this entry, Back on the grid would skip the chooser.
    MenuBackButton::addLastScene(kGalleryChooserScene);
    engine().loadScene(std::string(gridScene));
}

void MainImageChooseController::onBackClick() { goBack(engine()); }

void buildImageChooseScene(engine::Engine& e)
{
    auto& canvas = menu::buildScreen(e, {"gallery_background", 24});
    auto& c = menu::controllerObject(e, "MainImageChooseController").addComponent<MainImageChooseController>();
    menu::title(canvas, "Gallery");

    menu::routeCards(canvas, [&c](const RouteRow& route) { c.openGrid(route.galleryScene); });
    menu::backButton(canvas, [&c] { c.onBackClick(); });
}

} // namespace novel
