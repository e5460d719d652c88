#pragma once
// The menu and gallery screens put together from the builder kit (ui_builder.h) in the
// menus' look: the screen itself (camera, artwork behind, twinkling stars, the canvas),
// panels, labels, buttons named after their handlers, a title, a back button, character
// cards and the message box.
#include "engine/core/math.h"
#include "engine/ui/label.h"
#include "kit/menu_style.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Button;
class Image;
class Engine;
class Object;
} // namespace engine

namespace novel {
struct RouteRow;
}

namespace novel::menu {

struct ScreenOptions {
    std::string_view art;     // resource under Resources/Art/, drawn to cover the view
    int stars = 0;            // twinkling stars over the artwork
    bool spinner = false;     // a large star turning slowly about its vertical axis, top right
    bool artHasWords = false; // the artwork carries words: it is never cropped past them
};

// Camera, cover-fitted artwork, stars and a canvas; returns the object that the
// screen's controls go under: a band of the canvas as wide as the view and as high as
// the layout area, across its middle.
engine::Object& buildScreen(engine::Engine& e, const ScreenOptions& options);

// The object that carries a screen's controller (named after the controller).
engine::Object& controllerObject(engine::Engine& e, std::string name);

// A full-screen picture of Resources/Art/<art> on the canvas, scaled to cover the view.
engine::Image& coverImage(engine::Object& parent, std::string_view art);

engine::Object& panel(engine::Object& parent, std::string name, engine::Vec2 anchor, engine::Vec2 position,
                      engine::Vec2 size, engine::Color color = menu_style::kPanel);

engine::Label& label(engine::Object& parent, std::string name, std::string text, engine::Vec2 anchor,
                     engine::Vec2 position, engine::Vec2 size, int fontSize, engine::TextAlign align,
                     engine::Color color = menu_style::kText);

// The screen's heading, centred near the top.
engine::Label& title(engine::Object& parent, std::string text, float y = 70);

// A button named after its handler, with a centred label; `onClick` is its listener.
engine::Button& button(engine::Object& parent, std::string handler, std::string text, engine::Vec2 anchor,
                       engine::Vec2 position, std::function<void()> onClick,
                       engine::Vec2 size = menu_style::kButtonSize, int fontSize = menu_style::kButtonTextSize,
                       engine::Color color = menu_style::kButton);

// A portrait card of a route character (Resources/Art/<art>) with a name plate and an
// optional note under the name; a button named after `handler`.
engine::Button& characterCard(engine::Object& parent, std::string handler, std::string_view name, std::string_view art,
                              std::string_view note, engine::Vec2 position, float width, std::function<void()> onClick);

// One character card a route, in a row across the layout area (a grid of three columns
// under the title in a view taller than wide); a card's click goes to `open` with the
// route's row.
void routeCards(engine::Object& canvas, const std::function<void(const RouteRow&)>& open);

// "Back" in the top-left corner, named onBackClick.
engine::Button& backButton(engine::Object& parent, std::function<void()> onClick);

// The message box: a hidden panel "MessageBox" with "MessageTitle", "MessageText" and a
// close control "onCloseMessageBox" bound to `onClose`. Returns the panel.
struct MessageBoxParts {
    engine::Object* box = nullptr;
    engine::Label* title = nullptr;
    engine::Label* text = nullptr;
};
MessageBoxParts messageBox(engine::Object& canvas, std::function<void()> onClose);

} // namespace novel::menu
