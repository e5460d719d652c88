/*
 * Builds the two help pages, one on the controls and one on the story. Both go through page(),
 * which measures its text at the player's menu text size and makes the panel fit, once for a wide
 * view and once for a tall one. The controls page also has a button to the story page, which
 * pushes the help scene first so that Back returns there.
 */
#include "menus/main_help_controller.h"

#include "engine/core/engine.h"
#include "engine/render/text_layout.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "kit/menu_back_button.h"
#include "kit/menu_builder.h"
#include "kit/menu_text_scale.h"
#include "kit/tall_layout.h"
#include "menus/menu_scene_names.h"
#include "menus/text_fitter.h"

#include <cmath>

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

// The story page's controller, a separate class from MainHelpController in spite of the similar
// name; buildStoryHelpScene attaches this one.
void Main_HelpController::onBackClick() { goBack(engine()); }

namespace {

// A page of text in a panel that grows with it, at the menus' text size.
void page(engine::Object& canvas, const char* heading, const char* body)
{
    menu::title(canvas, heading);
    // The setting is the one the screen opens with: it is changed on another screen.
    const int size = int(std::lround(float(menu_style::kSmallTextSize) * MenuTextScale::factor()));
    constexpr float textWidth = 1500, tallTextWidth = 920;
    const float height = engine::TextMeasure::preferredHeight(body, size, textWidth);
    // The panel leaves 40 units beside the text and 25 above and below it; the label's offset of
    // 25 has to stay half of the 50 added here.
    auto& card = menu::panel(canvas, "HelpPanel", {0.5f, 0.f}, {0, 160}, {textWidth + 80, height + 50});
    auto& text = menu::label(card, "HelpText", body, {0.5f, 0.f}, {0, 25}, {textWidth, height},
                             menu_style::kSmallTextSize, engine::TextAlign::TopLeft);
    text.object().addComponent<TextFitter>();
    // Upright, the page is a narrower, longer column under the title.
    const float tallHeight = engine::TextMeasure::preferredHeight(body, size, tallTextWidth);
    // The same scheme with a margin of 40 on each side: 920 + 80 = 1000 across, and 80 added to
    // the height. This comes after the wide placing, which placeTall keeps as the other shape.
    placeTall(card, {0.5f, 0.f}, {0, menu_style::kTallTop}, {1000, tallHeight + 80});
    placeTall(text.object(), {0.5f, 0.f}, {0, 40}, {tallTextWidth, tallHeight});
}

// The pieces join into one string, so each needs its own trailing space or "\n". The panel's
// height follows from the measured text, so editing the wording needs no change to the layout.
constexpr const char* kControls =
    "Reading: tap the story, or press Space, Return or Right, to read on; a line being typed "
    "shows whole first. At a choice, tap an option or press 1 to 9.\n"
    "Auto (or A) reads on by itself. Skip plays on, faster with each press (x2, x3), also "
    "through text not read before unless \"Skip unread text\" is off; hold Ctrl to pass only "
    "lines already read. A tap stops both.\n"
    "Step back: PageUp, Left or the wheel up; PageDown or Right goes forward again. A line in "
    "the Log takes you back to it.\n"
    "Menu or Escape opens the in-play menu: Save, Load, Log, Settings, name, Quit to menu. "
    "Back: the Back button, or Escape.\n"
    "F6 makes a quick save, F9 loads it. F11 fullscreen, F12 screenshot, V reads aloud. Quit: "
    "Control + Q, or hold Escape.";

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
