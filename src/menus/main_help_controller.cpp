#include "menus/main_help_controller.h"

#include "engine/core/engine.h"
#include "engine/render/text_layout.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "kit/menu_back_button.h"
#include "kit/menu_builder.h"
#include "kit/tall_layout.h"
#include "menus/menu_scene_names.h"
#include "menus/text_fitter.h"

namespace novel {

void MainHelpController::update()
{
    if (engine().input().backPressed())
        onBackClick();
}

void MainHelpController::onBackClick() { goBack(engine()); }

void MainHelpController::onStoryHelpClick()
{
    MenuBackButton::addLastScene(scene_names::kHelp);
    engine().loadScene(std::string(scene_names::kHelpStory));
}

void Main_HelpController::onBackClick() { goBack(engine()); }

namespace {

// A page of text in a panel that grows with it.
void page(engine::Object& canvas, const char* heading, const char* body)
{
    menu::title(canvas, heading);
    auto& card = menu::panel(canvas, "HelpPanel", {0.5f, 0.f}, {0, 170}, {1500, 760});
    auto& text = menu::label(card, "HelpText", body, {0.5f, 0.f}, {0, 40}, {1380, 600}, menu_style::kSmallTextSize,
                             engine::TextAlign::TopLeft);
    text.object().addComponent<TextFitter>();
    // The panel wraps the page.
    card.getComponent<engine::RectTransform>()->sizeDelta.y =
        engine::TextMeasure::preferredHeight(body, menu_style::kSmallTextSize, 1380) + 80;
    // Upright, the page is a narrower, longer column under the title.
    constexpr float tallTextWidth = 920;
    const float tallHeight = engine::TextMeasure::preferredHeight(body, menu_style::kSmallTextSize, tallTextWidth);
    placeTall(card, {0.5f, 0.f}, {0, menu_style::kTallTop}, {1000, tallHeight + 80});
    placeTall(text.object(), {0.5f, 0.f}, {0, 40}, {tallTextWidth, tallHeight});
}

constexpr const char* kControls =
    "Reading: tap or click anywhere on the story, or press Space, to show the next line; "
    "a line still printing is completed first.\n\n"
    "Skip: the Skip button at the top right plays the story on by itself, faster with "
    "each press (Skip x2, Skip x3), and back to normal with the next; a tap or a choice "
    "stops it.\n\n"
    "Menu: the Menu button, or Escape, opens the in-play menu: Save, Load, the log, the "
    "settings, a new player name, and Quit to menu. F6 makes a quick save, F9 loads it.\n\n"
    "Back: the Back button in the top-left corner of a menu screen goes back to the "
    "screen before it, and on most screens Escape does the same. The main menu has "
    "none; a picture in the gallery closes with a tap, Space or Escape.\n\n"
    "Quit: Quit in the main menu, Control + Q at any time, or hold Escape.";

constexpr const char* kStory = "Start with the prologue from the season screen, then pick a character and one of "
                               "his stories: the main story, his point of view, the epilogue or the secret ending.\n\n"
                               "Choices award points; the points gathered in a main story decide whether its "
                               "happy, normal or bad ending follows. Pictures met on the way open in the gallery.";

} // namespace

void buildHelpScene(engine::Engine& e)
{
    auto& canvas = menu::buildScreen(e, {"help_background"});
    auto& c = menu::controllerObject(e, "MainHelpController").addComponent<MainHelpController>();
    page(canvas, "How to play", kControls);
    menu::button(canvas, "onStoryHelpClick", "About the story", {1.f, 1.f}, {-80, -50}, [&c] { c.onStoryHelpClick(); },
                 {480, 96});
    menu::backButton(canvas, [&c] { c.onBackClick(); });
}

void buildStoryHelpScene(engine::Engine& e)
{
    auto& canvas = menu::buildScreen(e, {"help_background"});
    auto& c = menu::controllerObject(e, "Main_HelpController").addComponent<Main_HelpController>();
    page(canvas, "About the story", kStory);
    menu::backButton(canvas, [&c] { c.onBackClick(); });
}

} // namespace novel
