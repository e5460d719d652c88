#pragma once
// The builder kit every screen's controls are made with: boxes, full-cover panels,
// labels, buttons with a caption child "Text", sliders and check boxes. Each control's object gets
// the name it is given, which is its handler's (or field's) name. A screen family
// passes its own look; menu_builder.h puts menu screens together from these.
#include "engine/core/math.h"
#include "engine/ui/label.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Button;
class Image;
class Object;
class Slider;
class Toggle;
} // namespace engine

namespace novel::ui {

// The tag of a panel opened over a screen (a menu, a form, a message): a reader of the
// screen as text takes the open panel alone, without the controls under it.
inline constexpr std::string_view kPanelTag = "Panel";

struct ButtonLook {
    engine::Color color; // the button's face
    engine::Color text;  // its caption
    int fontSize = 40;
    std::optional<engine::Color> highlighted; // under the pointer; the control's own when absent
    std::optional<engine::Color> pressed;
};

struct ToggleLook {
    engine::Color box;  // the square
    engine::Color mark; // the mark inside it while on
    engine::Color caption;
    int fontSize = 40;
};

// An image of a fixed size placed at an anchor of the parent.
engine::Image& box(engine::Object& parent, std::string name, engine::Vec2 anchor, engine::Vec2 position,
                   engine::Vec2 size, engine::Color color);
// An image over the whole parent; it takes taps, so what lies under it gets none.
engine::Image& cover(engine::Object& parent, std::string name, engine::Color color);
engine::Label& label(engine::Object& parent, std::string name, std::string text, engine::Vec2 anchor,
                     engine::Vec2 position, engine::Vec2 size, int fontSize, engine::TextAlign align,
                     engine::Color color);
// A button with a centred caption in a child named "Text"; `onClick` is its listener.
engine::Button& button(engine::Object& parent, std::string name, std::string caption, engine::Vec2 anchor,
                       engine::Vec2 position, engine::Vec2 size, const ButtonLook& look, std::function<void()> onClick);
// A horizontal slider 0..1 on a track, with a handle that follows its value.
engine::Slider& slider(engine::Object& parent, std::string name, engine::Vec2 anchor, engine::Vec2 position,
                       engine::Vec2 size, engine::Color track, engine::Color handle, std::function<void()> onChange);
// A check box with its caption to the right; the box's mark follows the toggle's state.
engine::Toggle& toggle(engine::Object& parent, std::string name, std::string caption, engine::Vec2 anchor,
                       engine::Vec2 position, float captionWidth, const ToggleLook& look,
                       std::function<void(bool)> onChange);

} // namespace novel::ui
