#pragma once
// A small scene whose every drawn thing lands on known pixels of a 400x300 view:
// the camera shows 100 pixels per world unit (pictures at their own size) and the
// canvas's reference resolution is the view, so canvas units are pixels.
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/picture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace probe {

using engine::Color;
using engine::Vec2;

constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr Color kBackground = Color::rgb(10, 20, 30);

// `width` x `height`, the left half red and the right half green.
inline engine::PictureRef halves(int width, int height)
{
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool left = x < width / 2;
            pixels.insert(pixels.end(), {std::uint8_t(left ? 255 : 0), std::uint8_t(left ? 0 : 255), 0, 255});
        }
    return std::make_shared<engine::Picture>("Halves", width, height, std::move(pixels));
}

inline engine::PictureRef plain(Color c, int size = 20)
{
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < size * size; ++i)
        pixels.insert(pixels.end(), {std::uint8_t(c.r * 255), std::uint8_t(c.g * 255), std::uint8_t(c.b * 255), 255});
    return std::make_shared<engine::Picture>("Plain", size, size, std::move(pixels));
}

inline engine::Object& uiBox(engine::Object& parent, const char* name, Vec2 topLeft, Vec2 size)
{
    auto& o = parent.createChild(name);
    o.addComponent<engine::RectTransform>().place({0, 0}, topLeft, size);
    return o;
}

// Sprites: the halves picture at (80..120, 90..110); the same mirrored at
// (80..120, 190..210); a blue square over a yellow one at (180..200, 90..110), the
// blue one made first but sorted later. UI: the halves picture at (200..240, 20..40);
// fitted with its aspect into (260..300, 20..60), so at (260..300, 30..50); a half
// transparent white block at (200..240, 60..80); a pressed button at (320..360, 20..40);
// a hidden group at (320..360, 60..80); a scroll view (300..380, 150..210) over a
// taller red block; a slider (20..220, 250..260) at a quarter; a label of one full
// block centred in (200..280, 100..140); a toggle that is on, without looks of its own,
// at (20..50, 20..50); two grey fields at (20..70, 60..86) and (20..70, 100..126), the
// first empty with a full block in its own label, the second holding a full block.
inline void build(engine::Engine& e)
{
    using namespace engine;
    auto& cameraObject = e.createObject("Main Camera");
    cameraObject.setTag("MainCamera");
    auto& camera = cameraObject.addComponent<Camera>();
    camera.background = kBackground;
    camera.orthographicSize = kHeight / 200.f;

    auto sprite = [&](const char* name, PictureRef picture, Vec2 world, int order, float scaleX = 1) {
        auto& o = e.createObject(name);
        o.transform().setLocalPosition({world.x, world.y, 0});
        o.transform().setLocalScale({scaleX, 1, 1});
        auto& r = o.addComponent<SpriteRenderer>();
        r.setPicture(std::move(picture));
        r.sortingOrder = order;
    };
    sprite("Halves", halves(40, 20), {-1, 0.5f}, 0);
    sprite("Mirrored", halves(40, 20), {-1, -0.5f}, 0, -1);
    sprite("Blue", plain(Color(0, 0, 1)), {-0.1f, 0.5f}, 1);
    sprite("Yellow", plain(Color(1, 1, 0)), {-0.1f, 0.5f}, 0);

    auto& canvasObject = e.createObject("Canvas");
    canvasObject.addComponent<Canvas>().referenceResolution = {float(kWidth), float(kHeight)};
    canvasObject.addComponent<RectTransform>();

    uiBox(canvasObject, "Picture", {200, 20}, {40, 20}).addComponent<Image>().picture = halves(40, 20);
    auto& fitted = uiBox(canvasObject, "Fitted", {260, 20}, {40, 40}).addComponent<Image>();
    fitted.picture = halves(40, 20);
    fitted.preserveAspect = true;
    uiBox(canvasObject, "Veil", {200, 60}, {40, 20}).addComponent<Image>().color = Color(1, 1, 1, 0.5f);

    auto& pressed = uiBox(canvasObject, "onPressedClick", {320, 20}, {40, 20});
    pressed.addComponent<Image>();
    pressed.addComponent<Button>().setPressed(true);

    auto& hidden = uiBox(canvasObject, "Hidden", {320, 60}, {40, 20});
    hidden.addComponent<CanvasGroup>().alpha = 0;
    hidden.addComponent<Image>();

    auto& view = uiBox(canvasObject, "Scroller", {300, 150}, {80, 60});
    auto& scroll = view.addComponent<ScrollView>();
    auto& content = view.createChild("Content");
    auto& contentRect = content.addComponent<RectTransform>();
    contentRect.anchorMin = {0, 0};
    contentRect.anchorMax = {1, 0};
    contentRect.pivot = {0.5f, 0};
    contentRect.sizeDelta = {0, 200};
    content.addComponent<Image>().color = Color(1, 0, 0);
    scroll.content = &content;

    auto& sliderObject = uiBox(canvasObject, "VolumeSlider", {20, 250}, {200, 10});
    sliderObject.addComponent<Image>().color = Color::rgb(0, 0, 128);
    sliderObject.addComponent<Slider>().setValueWithoutNotify(0.25f);

    auto& label = uiBox(canvasObject, "Block", {200, 100}, {80, 40}).addComponent<Label>();
    label.text = "\xE2\x96\x88"; // a full block
    label.fontSize = 30;
    label.alignment = TextAlign::Center;
    label.color = Color(1, 1, 1);

    uiBox(canvasObject, "RegisterNotifications", {20, 20}, {30, 30}).addComponent<Toggle>().setIsOnWithoutNotify(true);
    auto field = [&](const char* name, float top, const char* text, const char* labelText) {
        auto& o = uiBox(canvasObject, name, {20, top}, {50, 26});
        o.addComponent<Image>().color = Color::rgb(51, 51, 51);
        o.addComponent<InputField>().setTextWithoutNotify(text);
        auto& t = o.createChild("Text");
        t.addComponent<RectTransform>().fill();
        auto& l = t.addComponent<Label>();
        l.text = labelText;
        l.fontSize = 20;
        l.alignment = TextAlign::Left;
        l.color = Color(1, 1, 1);
    };
    field("EmptyField", 60, "", "\xE2\x96\x88");
    field("FullField", 100, "\xE2\x96\x88", "");
}

// Boots `e` on the probe scene at the probe size.
inline void start(engine::Engine& e)
{
    e.setScreenSize(kWidth, kHeight);
    e.scenes().add("Probe", build);
    e.startScene("Probe");
}

} // namespace probe
