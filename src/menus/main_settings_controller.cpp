#include "menus/main_settings_controller.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "kit/choice_highlight.h"
#include "kit/menu_back_button.h"
#include "kit/menu_builder.h"
#include "menus/menu_scene_names.h"
#include "menus/slider_fill.h"
#include "menus/system_services.h"
#include "state/pref_access.h"

#include <array>
#include <functional>
#include <span>

namespace novel {

void MainSettingsController::start()
{
    if (!musicControllerObject)
        musicControllerObject = engine().findWithTag("MusicController");
    // Showing the stored values must not write them back.
    if (VolumeSlider)
        VolumeSlider->setValueWithoutNotify(pref::getOr<PrefKey::VolumeLevel>(0.5f));
    if (TextAlphaSlider)
        TextAlphaSlider->setValueWithoutNotify(pref::get<PrefKey::DialogAlpha>());
}

void MainSettingsController::update()
{
    if (engine().input().getKey(engine::Key::Escape))
        onBackClick();
}

void MainSettingsController::ClickTextSpeed1() { pref::set<PrefKey::DialogSpeed>(30); }
void MainSettingsController::ClickTextSpeed2() { pref::set<PrefKey::DialogSpeed>(40); }
void MainSettingsController::ClickTextSpeed3() { pref::set<PrefKey::DialogSpeed>(60); }
void MainSettingsController::ClickFontSize1() { pref::set<PrefKey::FontSize>(40); }
void MainSettingsController::ClickFontSize2() { pref::set<PrefKey::FontSize>(48); }
void MainSettingsController::ClickFontSize3() { pref::set<PrefKey::FontSize>(54); }
void MainSettingsController::ClickFontSize4() { pref::set<PrefKey::FontSize>(60); }

void MainSettingsController::OnMusicVolumeChange(float value)
{
    setMenuMusicVolume(engine(), value);
    pref::set<PrefKey::VolumeLevel>(value);
}

void MainSettingsController::OnTextBackgroundChange(float value) { pref::set<PrefKey::DialogAlpha>(value); }

void MainSettingsController::OnClickChangePlayerName()
{
    MenuBackButton::addLastScene(goBackSceneName);
    engine().loadScene(std::string(scene_names::kPlayerName));
}

void MainSettingsController::onBackClick() { goBack(engine()); }

namespace {

using Handler = void (MainSettingsController::*)();

struct Choice {
    const char* handler;
    const char* text;
    Handler action;
    float value; // what the handler stores
};

// A caption and its buttons; the button of the stored value is marked.
void choiceRow(engine::Object& parent, MainSettingsController& c, const char* caption, float y,
               std::span<const Choice> choices, std::function<float()> present)
{
    auto& captionLabel =
        menu::label(parent, std::string(caption), caption, {0.f, 0.f}, {60, y}, {420, 90}, 40, engine::TextAlign::Left);
    auto& highlight = captionLabel.object().addComponent<ChoiceHighlight>();
    highlight.present = std::move(present);
    highlight.normal = menu_style::kButton;
    highlight.marked = menu_style::kButtonAccent;
    float x = 480;
    for (const auto& choice : choices) {
        auto& b = menu::button(parent, choice.handler, choice.text, {0.f, 0.f}, {x, y},
                               [&c, a = choice.action] { (c.*a)(); }, {250, 90}, menu_style::kSmallTextSize);
        highlight.choices.push_back({b.getComponent<engine::Image>(), choice.value});
        x += 270;
    }
}

engine::Slider& sliderRow(engine::Object& parent, const char* name, const char* caption, float y)
{
    menu::label(parent, std::string(name) + "Label", caption, {0.f, 0.f}, {60, y}, {420, 70}, 40,
                engine::TextAlign::Left);
    auto& o = parent.createChild(name);
    o.addComponent<engine::RectTransform>().place({0.f, 0.f}, {480, y + 15}, {1060, 40});
    o.addComponent<engine::Image>().color = engine::Color::rgb(70, 66, 104);
    auto& slider = o.addComponent<engine::Slider>();
    // The fill and the handle take no taps, so a tap anywhere on the bar sets the value.
    auto& fill = o.createChild("Fill");
    auto& fillRect = fill.addComponent<engine::RectTransform>();
    fillRect.anchorMin = {0, 0};
    fillRect.anchorMax = {0, 1};
    fillRect.sizeDelta = {0, 0};
    auto& fillImage = fill.addComponent<engine::Image>();
    fillImage.color = menu_style::kGold;
    fillImage.raycastTarget = false;
    auto& handle = o.createChild("Handle");
    auto& handleRect = handle.addComponent<engine::RectTransform>();
    handleRect.place({0, 0.5f}, {0, 0}, {28, 64});
    handleRect.pivot = {0.5f, 0.5f};
    auto& handleImage = handle.addComponent<engine::Image>();
    handleImage.color = menu_style::kText;
    handleImage.raycastTarget = false;
    auto& shown = o.addComponent<SliderFill>();
    shown.slider = &slider;
    shown.fill = &fillRect;
    shown.handle = &handleRect;
    return slider;
}

}

void buildSettingsScene(engine::Engine& e)
{
    auto& canvas = menu::buildScreen(e, {"settings_background", 16});
    auto& c = menu::controllerObject(e, "MainSettingsController").addComponent<MainSettingsController>();
    c.goBackSceneName = std::string(scene_names::kSettings);

    menu::title(canvas, "Settings");
    auto& card = menu::panel(canvas, "SettingsPanel", {0.5f, 0.5f}, {0, 40}, {1640, 800});
    static constexpr std::array<Choice, 3> speeds {{
        {"ClickTextSpeed1", "Slow", &MainSettingsController::ClickTextSpeed1, 30},
        {"ClickTextSpeed2", "Normal", &MainSettingsController::ClickTextSpeed2, 40},
        {"ClickTextSpeed3", "Fast", &MainSettingsController::ClickTextSpeed3, 60},
    }};
    static constexpr std::array<Choice, 4> sizes {{
        {"ClickFontSize1", "Small", &MainSettingsController::ClickFontSize1, 40},
        {"ClickFontSize2", "Medium", &MainSettingsController::ClickFontSize2, 48},
        {"ClickFontSize3", "Large", &MainSettingsController::ClickFontSize3, 54},
        {"ClickFontSize4", "Largest", &MainSettingsController::ClickFontSize4, 60},
    }};
    // With no stored speed the play screen starts at the slow one.
    choiceRow(card, c, "Text speed", 60, speeds, [] { return pref::getOr<PrefKey::DialogSpeed>(30); });
    choiceRow(card, c, "Text size", 200, sizes, [] { return float(pref::get<PrefKey::FontSize>()); });
    c.VolumeSlider = &sliderRow(card, "VolumeSlider", "Music volume", 360);
    c.VolumeSlider->addListener([&c](float v) { c.OnMusicVolumeChange(v); });
    c.TextAlphaSlider = &sliderRow(card, "TextAlphaSlider", "Text backdrop", 480);
    c.TextAlphaSlider->addListener([&c](float v) { c.OnTextBackgroundChange(v); });
    menu::button(card, "OnClickChangePlayerName", "Change player name", {0.5f, 1.f}, {0, -60},
                 [&c] { c.OnClickChangePlayerName(); }, {620, 96});
    menu::backButton(canvas, [&c] { c.onBackClick(); });
}

} // namespace novel
