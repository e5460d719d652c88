/*
 * Each builder creates a named child, gives it a RectTransform and its visual parts, and returns
 * the component so that the caller can go on adjusting it. The button, slider and toggle start
 * from box() and add their control to that same object, so the image is the control's face. Two
 * private components copy the control's state to the screen in lateUpdate(), which keeps the
 * picture right without relying on listeners. An empty callback registers no listener.
 */
#include "kit/ui_builder.h"

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace novel::ui {

namespace {

// Keeps a slider's handle over its value.
class SliderHandle : public engine::CloneableComponent<SliderHandle> {
public:
    engine::Slider* slider = nullptr;
    void lateUpdate() override
    {
        if (!slider)
            return;
        if (auto* rect = getComponent<engine::RectTransform>()) {
            float t = slider->normalizedValue();
            // Both anchors share one point, so the handle keeps its size and only its centre
            // moves: a normalized value of 0.25 puts it a quarter of the way along the track.
            rect->anchorMin = rect->anchorMax = {t, 0.5f};
            rect->pivot = {0.5f, 0.5f};
        }
    }
};

// Shows a toggle's mark while it is on, however the state was set.
class ToggleMark : public engine::CloneableComponent<ToggleMark> {
public:
    engine::Toggle* toggle = nullptr;
    engine::Image* mark = nullptr;
    engine::Color on;
    void lateUpdate() override
    {
        // The mark is hidden by colour alone; its object stays active.
        if (toggle && mark)
            mark->color = toggle->isOn() ? on : engine::Color::clear();
    }
};

} // namespace

engine::Image& box(engine::Object& parent, std::string name, engine::Vec2 anchor, engine::Vec2 position,
                   engine::Vec2 size, engine::Color color)
{
    engine::Object& object = parent.createChild(std::move(name));
    object.addComponent<engine::RectTransform>().place(anchor, position, size);
    auto& image = object.addComponent<engine::Image>();
    image.color = color;
    return image;
}

engine::Image& cover(engine::Object& parent, std::string name, engine::Color color)
{
    engine::Object& object = parent.createChild(std::move(name));
    // Unlike box(), the size comes from the parent, so no anchor or size is passed.
    object.addComponent<engine::RectTransform>().fill();
    auto& image = object.addComponent<engine::Image>();
    image.color = color;
    return image;
}

engine::Label& label(engine::Object& parent, std::string name, std::string text, engine::Vec2 anchor,
                     engine::Vec2 position, engine::Vec2 size, int fontSize, engine::TextAlign align,
                     engine::Color color)
{
    engine::Object& object = parent.createChild(std::move(name));
    object.addComponent<engine::RectTransform>().place(anchor, position, size);
    auto& l = object.addComponent<engine::Label>();
    l.text = std::move(text);
    l.fontSize = fontSize;
    l.alignment = align;
    l.color = color;
    return l;
}

engine::Button& button(engine::Object& parent, std::string name, std::string caption, engine::Vec2 anchor,
                       engine::Vec2 position, engine::Vec2 size, const ButtonLook& look, std::function<void()> onClick)
{
    engine::Object& object = box(parent, std::move(name), anchor, position, size, look.color).object();
    auto& b = object.addComponent<engine::Button>();
    // A colour missing from the look leaves the Button's own value in place.
    if (look.highlighted)
        b.highlightedColor = *look.highlighted;
    if (look.pressed)
        b.pressedColor = *look.pressed;
    if (onClick)
        b.addListener(std::move(onClick));
    // The caption is a separate child because the button's object already carries the face image.
    engine::Object& text = object.createChild("Text");
    text.addComponent<engine::RectTransform>().fill(8);
    auto& l = text.addComponent<engine::Label>();
    l.text = std::move(caption);
    l.fontSize = look.fontSize;
    l.alignment = engine::TextAlign::Center;
    l.color = look.text;
    return b;
}

engine::Slider& slider(engine::Object& parent, std::string name, engine::Vec2 anchor, engine::Vec2 position,
                       engine::Vec2 size, engine::Color track, engine::Color handle, std::function<void()> onChange)
{
    engine::Object& object = box(parent, std::move(name), anchor, position, size, track).object();
    auto& s = object.addComponent<engine::Slider>();
    // The new value is dropped here; a listener that needs it must read it from the slider.
    if (onChange)
        s.addListener([onChange = std::move(onChange)](float) { onChange(); });
    // The knob is a square 1.4 times the track's height: a track 20 high gets a knob of 28, which
    // stands out by 4 above and below.
    engine::Image& knob = box(object, "Handle", {0, 0.5f}, {0, 0}, {size.y * 1.4f, size.y * 1.4f}, handle);
    // Pointer hits are left to the track's object, which carries the Slider.
    knob.raycastTarget = false;
    knob.object().addComponent<SliderHandle>().slider = &s;
    return s;
}

engine::Toggle& toggle(engine::Object& parent, std::string name, std::string caption, engine::Vec2 anchor,
                       engine::Vec2 position, float captionWidth, const ToggleLook& look,
                       std::function<void(bool)> onChange)
{
    // The other measures follow from this side: the mark is 36 square, leaving 10 around it, and
    // the caption's offset of 76 leaves 20 after the box.
    constexpr float side = 56;
    engine::Object& object = box(parent, std::move(name), anchor, position, {side, side}, look.box).object();
    auto& t = object.addComponent<engine::Toggle>();
    if (onChange)
        t.addListener(std::move(onChange));
    // The mark starts clear, so nothing shows until ToggleMark first runs and reads the real
    // state.
    engine::Image& mark =
        box(object, "Checkmark", {0.5f, 0.5f}, {0, 0}, {side - 20, side - 20}, engine::Color::clear());
    mark.raycastTarget = false;
    auto& follower = object.addComponent<ToggleMark>();
    follower.toggle = &t;
    follower.mark = &mark;
    // The look's mark colour goes to the follower, not to the image, because the follower
    // overwrites the image's colour on each run.
    follower.on = look.mark;
    label(object, "Caption", std::move(caption), {0, 0.5f}, {side + 20, 0}, {captionWidth, 60}, look.fontSize,
          engine::TextAlign::Left, look.caption);
    return t;
}

} // namespace novel::ui
