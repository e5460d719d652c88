/*
 * Builds a scene wholly in code: a camera, and a canvas with one panel that holds a title, a
 * slider with its readout, and a button. Registration only stores build() under the scene's name.
 * The slider and the button work through listeners that write into the labels made before them.
 */
#include "app/engine_test_scene.h"

#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

#include <cstdio>
#include <memory>

namespace novel {

namespace {

using namespace engine;

void build(Engine& e)
{
    auto& cameraObject = e.createObject("Main Camera");
    cameraObject.setTag("MainCamera");
    cameraObject.addComponent<Camera>().background = Color::rgb(30, 34, 52);

    auto& canvasObject = e.createObject("Canvas");
    canvasObject.addComponent<Canvas>();
    canvasObject.addComponent<RectTransform>();

    auto& panel = canvasObject.createChild("Panel");
    panel.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 0}, {900, 600});
    panel.addComponent<Image>().color = Color::rgb(60, 66, 96, 0.9f);

    auto& title = panel.createChild("Title");
    title.addComponent<RectTransform>().place({0.5f, 0.f}, {0, 40}, {800, 80});
    auto& titleLabel = title.addComponent<Label>();
    titleLabel.text = "Engine test scene";
    titleLabel.fontSize = 48;
    titleLabel.alignment = TextAlign::Center;

    auto& value = panel.createChild("SliderValue");
    value.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, -40}, {800, 60});
    auto& valueLabel = value.addComponent<Label>();
    // Must agree with the slider's starting value of 50: that value is set before the listener is
    // added, so nothing else writes this first text.
    valueLabel.text = "Volume 50";
    valueLabel.alignment = TextAlign::Center;

    auto& sliderObject = panel.createChild("VolumeSlider");
    sliderObject.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 40}, {600, 40});
    sliderObject.addComponent<Image>().color = Color::rgb(120, 130, 170);
    auto& slider = sliderObject.addComponent<Slider>();
    slider.maxValue = 100;
    // With whole steps the cast to int in the listener loses nothing.
    slider.wholeNumbers = true;
    slider.setValueWithoutNotify(50);
    // Refers to the label directly, so the label must live as long as the slider can call this;
    // both sit under the same panel.
    slider.addListener([&valueLabel](float v) {
        char text[32];
        std::snprintf(text, sizeof text, "Volume %d", int(v));
        valueLabel.setText(text);
    });

    auto& buttonObject = panel.createChild("onTestButtonClick");
    buttonObject.addComponent<RectTransform>().place({0.5f, 1.f}, {0, -60}, {360, 90});
    buttonObject.addComponent<Image>().color = Color::rgb(220, 170, 90);
    auto& button = buttonObject.addComponent<Button>();
    // The count is shared with the listener because build() has returned long before the first
    // click, when a plain local would be gone.
    auto clicks = std::make_shared<int>(0);
    button.addListener([clicks, &titleLabel] {
        ++*clicks;
        DebugLog::log("Test button clicked " + std::to_string(*clicks));
        // Gives "Clicked 1 time", then "Clicked 2 times".
        titleLabel.setText("Clicked " + std::to_string(*clicks) + (*clicks == 1 ? " time" : " times"));
    });
    auto& buttonText = buttonObject.createChild("Text");
    buttonText.addComponent<RectTransform>().fill();
    auto& buttonLabel = buttonText.addComponent<Label>();
    buttonLabel.text = "Press me";
    buttonLabel.alignment = TextAlign::Center;
    buttonLabel.color = Color::rgb(30, 30, 40);
}

} // namespace

void registerEngineTestScene(SceneRegistry& registry) { registry.add("EngineTest", build); }

} // namespace novel
