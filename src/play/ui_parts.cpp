/*
 * Builders that create a child object, give it a RectTransform, add its graphic and behaviour, and
 * return the component a caller is likely to adjust. Buttons, sliders and toggles start from
 * addBox, whose image becomes the control's background, and hang their caption, handle or mark
 * below it as children. The slider's handle and the toggle's mark are not driven by listeners: two
 * small components read the control's state in lateUpdate.
 */
#include "play/ui_parts.h"

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "play/play_settings.h"

namespace novel::play {

namespace {

// Keeps a slider's handle over its value.
class SliderHandle : public engine::CloneableComponent<SliderHandle> {
public:
    engine::Slider* slider = nullptr;
    void lateUpdate() override
    {
        // Without a slider the handle stays where it was placed.
        if (!slider)
            return;
        if (auto* rect = getComponent<engine::RectTransform>()) {
            float t = slider->normalizedValue();
            // Both anchors take the same point, so the handle keeps its size and only its place
            // changes: at 0.25 its centre lies a quarter of the way along the track.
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
    void lateUpdate() override
    {
        // Only the colour changes; the mark's object stays in place, so toggling needs no
        // activation or rebuilding.
        if (toggle && mark)
            mark->color = toggle->isOn() ? look::accent : engine::Color::clear();
    }
};

} // namespace

engine::Image& addPanel(engine::Object& parent, const std::string& name, engine::Color color)
{
    engine::Object& object = parent.createChild(name);
    object.addComponent<engine::RectTransform>().fill();
    auto& image = object.addComponent<engine::Image>();
    image.color = color;
    return image;
}

engine::Image& addBox(engine::Object& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 position,
                      engine::Vec2 size, engine::Color color)
{
    engine::Object& object = parent.createChild(name);
    object.addComponent<engine::RectTransform>().place(anchor, position, size);
    auto& image = object.addComponent<engine::Image>();
    image.color = color;
    return image;
}

engine::Label& addLabel(engine::Object& parent, const std::string& name, const std::string& text, int fontSize,
                        engine::TextAlign align, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size)
{
    engine::Object& object = parent.createChild(name);
    object.addComponent<engine::RectTransform>().place(anchor, position, size);
    auto& label = object.addComponent<engine::Label>();
    label.text = text;
    label.fontSize = fontSize;
    label.alignment = align;
    label.color = look::text;
    return label;
}

engine::Button& addButton(engine::Object& parent, const std::string& name, const std::string& caption,
                          engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size, std::function<void()> onClick)
{
    engine::Image& image = addBox(parent, name, anchor, position, size, look::button);
    // The button goes on the box's own object, so the box's image is both its background and the
    // area that takes the tap.
    engine::Object& object = image.object();
    auto& button = object.addComponent<engine::Button>();
    // An empty std::function throws when called, so it is never registered.
    if (onClick)
        button.addListener(std::move(onClick));
    engine::Object& text = object.createChild("Text");
    text.addComponent<engine::RectTransform>().fill(8);
    auto& label = text.addComponent<engine::Label>();
    label.text = caption;
    label.fontSize = look::buttonFontSize;
    label.alignment = engine::TextAlign::Center;
    label.color = look::text;
    return button;
}

engine::Slider& addSlider(engine::Object& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 position,
                          engine::Vec2 size, std::function<void()> onChange)
{
    engine::Image& track = addBox(parent, name, anchor, position, size, look::sliderTrack);
    engine::Object& object = track.object();
    auto& slider = object.addComponent<engine::Slider>();
    // The slider hands its listeners the new value; the wrapper drops it, so a caller that needs
    // it asks the returned slider.
    if (onChange)
        slider.addListener([onChange = std::move(onChange)](float) { onChange(); });
    // The handle is a square 1.4 times the track's height: a track 20 high gets a handle of 28 x
    // 28, standing out 4 above and below.
    engine::Image& handle = addBox(object, "Handle", {0, 0.5f}, {0, 0}, {size.y * 1.4f, size.y * 1.4f}, look::accent);
    // The handle lies over the track, so it must let taps through to the object that has the
    // Slider.
    handle.raycastTarget = false;
    handle.object().addComponent<SliderHandle>().slider = &slider;
    return slider;
}

engine::Toggle& addToggle(engine::Object& parent, const std::string& name, const std::string& caption,
                          engine::Vec2 anchor, engine::Vec2 position, float captionWidth,
                          std::function<void(bool)> onChange)
{
    constexpr float box = 56;
    engine::Image& frame = addBox(parent, name, anchor, position, {box, box}, look::sliderTrack);
    engine::Object& object = frame.object();
    auto& toggle = object.addComponent<engine::Toggle>();
    if (onChange)
        toggle.addListener(std::move(onChange));
    // The mark starts clear and gets its colour from ToggleMark. Its side is 56 - 20 = 36, which
    // leaves a margin of 10 all round.
    engine::Image& mark = addBox(object, "Checkmark", {0.5f, 0.5f}, {0, 0}, {box - 20, box - 20}, engine::Color::clear());
    mark.raycastTarget = false;
    // The follower sits beside the toggle and above the mark, so its raw pointers stay within this
    // one control.
    auto& follower = object.addComponent<ToggleMark>();
    follower.toggle = &toggle;
    follower.mark = &mark;
    // The offset counts from the box's left edge: 56 + 20 = 76 is 20 units past its right edge.
    // The colour set here replaces the one addLabel gives.
    addLabel(object, "Caption", caption, look::bodyFontSize, engine::TextAlign::Left, {0, 0.5f}, {box + 20, 0},
             {captionWidth, 60})
        .color = look::mutedText;
    return toggle;
}

} // namespace novel::play
