/*
 * Asks for a first and a last name and stores them only as a pair. The fields start with the
 * stored name; the Save button, Return in a field and Back all pass through storeName, which
 * refuses an incomplete name with a message and keeps the player on this screen. They differ in
 * where they lead: saving goes to the main menu, Back to the screen before.
 */
#include "menus/main_player_name_controller.h"

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "kit/menu_back_button.h"
#include "kit/menu_builder.h"
#include "menus/menu_scene_names.h"
#include "menus/system_services.h"
#include "state/name.h"
#include "state/pref_access.h"

namespace novel {

void MainPlayerNameController::start()
{
    // Fills the field without notifying its listeners, since showing the stored name is not an
    // edit by the player.
    if (firstName)
        firstName->setTextWithoutNotify(Name::firstName());
    if (lastName)
        lastName->setTextWithoutNotify(Name::lastName());
    if (!musicControllerObject)
        musicControllerObject = engine().findWithTag("MusicController");
    // The volume is 0.5 as long as none has been stored.
    setMenuMusicVolume(engine(), pref::getOr<PrefKey::VolumeLevel>(0.5f));
}

void MainPlayerNameController::update()
{
    if (engine().input().backPressed())
        onBackClick();
}

bool MainPlayerNameController::storeName()
{
    // A field that was never connected counts as empty, so it leads to the warning. Both parts are
    // checked before either is stored: with "Ann" and an empty last name, the stored name stays as
    // it was.
    std::string first = firstName ? firstName->text() : std::string();
    std::string last = lastName ? lastName->text() : std::string();
    if (first.empty() || last.empty()) {
        showMessage("Warning", "Please enter a player first and last name.", 3);
        return false;
    }
    // Stored exactly as typed: a name of one space is a name.
    Name::setFirstName(first);
    Name::setLastName(last);
    return true;
}

void MainPlayerNameController::savePlayerName()
{
    if (!storeName())
        return;
    // The name screen is done with once saved: Back from later screens must not return.
    engine().loadScene(mainMenuScene);
}

void MainPlayerNameController::onBackClick()
{
    // Back stores the name too, and does not leave while a part is empty. The main menu sends a
    // player without a full name to this screen, so going back there without one would only lead
    // here again.
    if (!storeName())
        return;
    goBack(engine());
}

namespace {

engine::InputField& nameField(engine::Object& parent, std::string name, const char* caption, float y)
{
    // The label's name is made from a copy of the name, because the string is moved into the
    // field's object just after. The two steps cannot change places.
    menu::label(parent, std::string(name) + "Label", caption, {0.f, 0.f}, {60, y}, {900, 50},
                menu_style::kSmallTextSize, engine::TextAlign::Left, menu_style::kSubtleText);
    auto& o = parent.createChild(std::move(name));
    // The input box starts 56 below its caption and is 90 high, so a field takes 146 in all. The
    // first, at 120, ends at 266 and leaves 34 before the second at 300.
    o.addComponent<engine::RectTransform>().place({0.f, 0.f}, {60, y + 56}, {900, 90});
    o.addComponent<engine::Image>().color = engine::Color::rgb(244, 238, 226, 0.95f);
    auto& field = o.addComponent<engine::InputField>();
    field.placeholder = caption;
    field.characterLimit = 40;
    auto& text = o.createChild("Text");
    text.addComponent<engine::RectTransform>().fill(14);
    auto& l = text.addComponent<engine::Label>();
    l.fontSize = 44;
    l.alignment = engine::TextAlign::Left;
    l.color = engine::Color::rgb(20, 22, 40);
    return field;
}

} // namespace

void buildPlayerNameScene(engine::Engine& e)
{
    auto& canvas = menu::buildScreen(e, {"player_name_background", 16});
    auto& c = menu::controllerObject(e, "MainPlayerNameController").addComponent<MainPlayerNameController>();
    c.mainMenuScene = std::string(scene_names::kMainMenu);
    c.goBackSceneName = std::string(scene_names::kPlayerName);

    menu::title(canvas, "What is your name?");
    auto& card = menu::panel(canvas, "NamePanel", {0.5f, 0.5f}, {0, 30}, {1020, 640});
    menu::label(card, "Hint", "The story calls you by the name you give here.", {0.5f, 0.f}, {0, 30}, {940, 60},
                menu_style::kSmallTextSize, engine::TextAlign::Center, menu_style::kSubtleText);
    c.firstName = &nameField(card, "firstName", "First name", 120);
    c.lastName = &nameField(card, "lastName", "Last name", 300);
    // Return in either field saves, as the button does.
    c.firstName->addSubmitListener([&c] { c.savePlayerName(); });
    c.lastName->addSubmitListener([&c] { c.savePlayerName(); });
    menu::button(
        card, "savePlayerName", "Save", {0.5f, 1.f}, {0, -40}, [&c] { c.savePlayerName(); }, {420, 100}, 44,
        menu_style::kButtonAccent);
    menu::backButton(canvas, [&c] { c.onBackClick(); });

    auto box = menu::messageBox(canvas, [&c] { c.onCloseMessageBox(); });
    // The box's parts are handed to the controller, which shows the warning about an incomplete
    // name.
    c.MessageBox = box.box;
    c.MessageTitle = box.title;
    c.MessageText = box.text;
}

} // namespace novel
