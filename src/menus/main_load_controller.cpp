/*
 * Builds the Load screen and steers its back input: the slot screen gets a callback to
 * onBackClick, which calls goBack, and update hands a back press to the slot screen while the
 * pointer is set.
 */
#include "menus/main_load_controller.h"

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "kit/menu_back_button.h"
#include "kit/menu_builder.h"
#include "kit/menu_style.h"
#include "saves/slot_screen.h"

namespace novel {

void MainLoadController::update()
{
    // Escape or a controller's B: the question first, then the screen.
    if (engine().input().backPressed()) {
        if (slotScreen)
            slotScreen->back();
        else
            onBackClick();
    }
}

void MainLoadController::onBackClick() { goBack(engine()); }

void buildLoadScene(engine::Engine& e)
{
    auto& canvas = menu::buildScreen(e, {"menu_background", 12});
    auto& c = menu::controllerObject(e, "MainLoadController").addComponent<MainLoadController>();
    const SlotScreenLook look {
        menu_style::kPanel.withAlpha(0.5f),
        engine::Color::rgb(14, 16, 32, 0.94f),
        menu_style::kText,
        menu_style::kSubtleText,
        menu_style::kGold,
        {menu_style::kButton, menu_style::kText, menu_style::kButtonTextSize - 4, std::nullopt, std::nullopt}};
    // The lambda holds the controller by reference, so the controller must outlive the slot
    // screen. The pointer is stored before open, and update falls back to onBackClick without it.
    c.slotScreen = &buildSlotScreen(
        canvas, SlotScreenMode::Load, look, "onBackClick", [&c] { c.onBackClick(); }, false);
    c.slotScreen->open();
}

} // namespace novel
