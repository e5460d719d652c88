#pragma once
// Small builders for the play screens' UI: panels, boxes, labels, buttons and sliders
// in the play screen's look. Every control's object is named after its handler.
#include "engine/core/math.h"
#include "engine/ui/label.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class Image;
class Object;
class Slider;
class Toggle;
}

namespace novel::play {

// A full-screen image over the whole parent; it takes taps, so what lies under it
// gets none.
engine::Image& addPanel(engine::Object& parent, const std::string& name, engine::Color color);
// An image of a fixed size placed at an anchor of the parent.
engine::Image& addBox(engine::Object& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 position,
                      engine::Vec2 size, engine::Color color);
engine::Label& addLabel(engine::Object& parent, const std::string& name, const std::string& text, int fontSize,
                        engine::TextAlign align, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);
// A button with a centred caption in a child named "Text".
engine::Button& addButton(engine::Object& parent, const std::string& name, const std::string& caption,
                          engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size, std::function<void()> onClick);
// A horizontal slider 0..1 with a handle that follows its value.
engine::Slider& addSlider(engine::Object& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 position,
                          engine::Vec2 size, std::function<void()> onChange);

// A check box with its caption to the right; the box's mark follows the toggle's state.
engine::Toggle& addToggle(engine::Object& parent, const std::string& name, const std::string& caption,
                          engine::Vec2 anchor, engine::Vec2 position, float captionWidth,
                          std::function<void(bool)> onChange);

} // namespace novel::play
