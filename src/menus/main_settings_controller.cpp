/*
 * Builds the settings screen and carries each change into the stored preferences or the running
 * engine. buildSettingsScene lays out one card through choiceRow, sliderRow and toggleRow, gives
 * the controller pointers to the sliders and toggles, and wires their listeners back to its
 * methods. start then uses those pointers to show the present values. The choice buttons need no
 * such step, because their highlight reads the preference through a callback. Fullscreen is not
 * kept as a preference here: the engine's own state decides, and update copies it into the toggle.
 */
#include "menus/main_settings_controller.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "kit/choice_highlight.h"
#include "kit/menu_back_button.h"
#include "kit/menu_builder.h"
#include "kit/menu_text_scale.h"
#include "kit/reader_setting_controls.h"
#include "kit/tall_layout.h"
#include "menus/menu_scene_names.h"
#include "menus/slider_fill.h"
#include "menus/system_services.h"
#include "state/pref_access.h"
#include "state/reader_settings.h"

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
    // Unlike the volume, which falls back to 0.5 here, this key is read without a fallback of its
    // own.
    if (TextAlphaSlider)
        TextAlphaSlider->setValueWithoutNotify(pref::get<PrefKey::DialogAlpha>());
    showStoredReaderSettings({AutoForwardDelaySlider, SkipUnreadToggle, SelfVoicingToggle});
    if (FullscreenToggle)
        FullscreenToggle->setIsOnWithoutNotify(engine().fullscreen());
}

void MainSettingsController::update()
{
    if (engine().input().backPressed())
        onBackClick();
    // F11 and Alt+Return change the mode from anywhere; the toggle shows it.
    if (FullscreenToggle && FullscreenToggle->isOn() != engine().fullscreen())
        FullscreenToggle->setIsOnWithoutNotify(engine().fullscreen());
}

// The number in each of these handlers must equal the value of its Choice entry in
// buildSettingsScene. Storing 45 for the second speed while its entry still says 40 would leave
// that button without its mark.
void MainSettingsController::ClickTextSpeed1() { pref::set<PrefKey::DialogSpeed>(30); }
void MainSettingsController::ClickTextSpeed2() { pref::set<PrefKey::DialogSpeed>(40); }
void MainSettingsController::ClickTextSpeed3() { pref::set<PrefKey::DialogSpeed>(60); }
void MainSettingsController::ClickFontSize1() { pref::set<PrefKey::FontSize>(40); }
void MainSettingsController::ClickFontSize2() { pref::set<PrefKey::FontSize>(48); }
void MainSettingsController::ClickFontSize3() { pref::set<PrefKey::FontSize>(54); }
void MainSettingsController::ClickFontSize4() { pref::set<PrefKey::FontSize>(60); }

void MainSettingsController::OnMusicVolumeChange(float value)
{
    // The new volume goes to the music at once, and the same value is stored for the next time a
    // screen reads VolumeLevel.
    setMenuMusicVolume(engine(), value);
    pref::set<PrefKey::VolumeLevel>(value);
}

void MainSettingsController::OnTextBackgroundChange(float value) { pref::set<PrefKey::DialogAlpha>(value); }

void MainSettingsController::setMenuTextSize(int step)
{
    // The step is 0, 1 or 2. It is stored before the refresh because refresh is given the engine
    // alone, not the new step.
    pref::set<PrefKey::MenuTextSize>(step);
    MenuTextScale::refresh(engine());
}

void MainSettingsController::ClickMenuTextSize1() { setMenuTextSize(0); }
void MainSettingsController::ClickMenuTextSize2() { setMenuTextSize(1); }
void MainSettingsController::ClickMenuTextSize3() { setMenuTextSize(2); }

void MainSettingsController::OnAutoForwardDelayChange(float value) { pref::set<PrefKey::AutoForwardDelay>(value); }

// The preference is a number, so the toggle's state is kept as 1 or 0.
void MainSettingsController::OnSkipUnreadChange(bool on) { pref::set<PrefKey::SkipUnread>(on ? 1 : 0); }

void MainSettingsController::OnSelfVoicingChange(bool on)
{
    // The caption's wording depends on the state, so it is renewed along with the setting. Its
    // pointer comes from toggleRow's last argument.
    setSelfVoicing(on);
    if (SelfVoicingCaption)
        SelfVoicingCaption->setText(selfVoicingCaption(on));
}

void MainSettingsController::OnFullscreenChange(bool on)
{
    // Asks for a switch just when the toggle and the engine differ, so a toggle that already
    // agrees with the window causes no second mode change.
    if (on != engine().fullscreen())
        setFullscreen(engine(), on);
}

void MainSettingsController::OnClickChangePlayerName()
{
    // Leaves this screen's name behind, so the name screen can lead back to the settings.
    MenuBackButton::addLastScene(goBackSceneName);
    engine().loadScene(std::string(scene_names::kPlayerName));
}

void MainSettingsController::onBackClick() { goBack(engine()); }

namespace {

using Handler = void (MainSettingsController::*)();

// One button of a choice row: its object name, its words, the handler it calls and the value by
// which the row recognises it as the current one.
struct Choice {
    const char* handler;
    const char* text;
    Handler action;
    float value; // what the handler stores
};

// Upright, each row is a caption over its controls, across the whole card.
constexpr float kTallLeft = 40, kTallWidth = 920;

// A caption and its buttons; the button of the stored value is marked.
void choiceRow(engine::Object& parent, MainSettingsController& c, const char* caption, float y, float tallY,
               std::span<const Choice> choices, std::function<float()> present)
{
    auto& captionLabel =
        menu::label(parent, std::string(caption), caption, {0.f, 0.f}, {60, y}, {420, 90}, 40, engine::TextAlign::Left);
    placeTall(captionLabel.object(), {0.f, 0.f}, {kTallLeft, tallY}, {kTallWidth, 60});
    constexpr float tallGap = 16;
    // The buttons share the width left after the gaps. Three get (920 - 2 * 16) / 3 = 296 each and
    // start at 40, 352 and 664; four get 218. Either way the row ends at 960, 40 short of the
    // upright card's edge. An empty span would divide by zero, so a row needs at least one choice.
    const float tallButtonWidth = (kTallWidth - tallGap * float(choices.size() - 1)) / float(choices.size());
    float tallX = kTallLeft;
    // One highlight per row, placed on the caption's object. It asks present for the stored value,
    // so the handlers only store and never recolour buttons themselves.
    auto& highlight = captionLabel.object().addComponent<ChoiceHighlight>();
    highlight.present = std::move(present);
    highlight.normal = menu_style::kButton;
    highlight.marked = menu_style::kButtonAccent;
    // In the wide layout buttons of 250 start every 270, so a fourth one begins at 1290 and ends
    // at 1540, inside the 1640 card.
    float x = 480;
    for (const auto& choice : choices) {
        auto& b = menu::button(
            parent, choice.handler, choice.text, {0.f, 0.f}, {x, y}, [&c, a = choice.action] { (c.*a)(); }, {250, 90},
            menu_style::kSmallTextSize);
        highlight.choices.push_back({b.getComponent<engine::Image>(), choice.value});
        x += 270;
        placeTall(b.object(), {0.f, 0.f}, {tallX, tallY + 66}, {tallButtonWidth, 84});
        tallX += tallButtonWidth + tallGap;
    }
}

// Makes a caption and a slider from plain rectangles and returns the slider, leaving its value and
// listener to the caller.
engine::Slider& sliderRow(engine::Object& parent, const char* name, const char* caption, float y, float tallY)
{
    auto& captionLabel = menu::label(parent, std::string(name) + "Label", caption, {0.f, 0.f}, {60, y}, {420, 70}, 40,
                                     engine::TextAlign::Left);
    placeTall(captionLabel.object(), {0.f, 0.f}, {kTallLeft, tallY}, {kTallWidth, 56});
    auto& o = parent.createChild(name);
    // The offset of 15 centres the 40 high bar on its 70 high caption: both have their middle at y
    // + 35. The bar ends at 1540, level with a row of four buttons.
    o.addComponent<engine::RectTransform>().place({0.f, 0.f}, {480, y + 15}, {1060, 40});
    // The handle reaches past the bar: the bar sits in from the card's edges.
    placeTall(o, {0.f, 0.f}, {kTallLeft + 20, tallY + 70}, {kTallWidth - 40, 40});
    o.addComponent<engine::Image>().color = engine::Color::rgb(70, 66, 104);
    auto& slider = o.addComponent<engine::Slider>();
    // The fill and the handle take no taps, so a tap anywhere on the bar sets the value.
    auto& fill = o.createChild("Fill");
    auto& fillRect = fill.addComponent<engine::RectTransform>();
    // Both anchors at x 0 with no extra size give the fill zero width at the left end, while y
    // from 0 to 1 spans the bar's height.
    fillRect.anchorMin = {0, 0};
    fillRect.anchorMax = {0, 1};
    fillRect.sizeDelta = {0, 0};
    auto& fillImage = fill.addComponent<engine::Image>();
    fillImage.color = menu_style::kGold;
    fillImage.raycastTarget = false;
    auto& handle = o.createChild("Handle");
    auto& handleRect = handle.addComponent<engine::RectTransform>();
    // At 64 high the handle stands out 12 above and below the bar. With its pivot in the middle it
    // also reaches 14 past either end.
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

// A check box and its caption; the box's mark follows the toggle however it is set.
class CheckMark : public engine::Component {
public:
    engine::Toggle* toggle = nullptr;
    engine::Image* mark = nullptr;
    void lateUpdate() override
    {
        // Checked every frame rather than from a listener, because start and update set toggles
        // without notifying, and a listener would miss those changes.
        if (toggle && mark)
            mark->color = toggle->isOn() ? menu_style::kGold : engine::Color::clear();
    }
};

// Makes the box, its mark and its caption, and returns the toggle. A caller that must reword the
// caption later passes captionLabel to receive its pointer; null means it is not wanted.
engine::Toggle& toggleRow(engine::Object& parent, const char* name, const char* caption, engine::Vec2 at, float tallY,
                          engine::Label** captionLabel = nullptr)
{
    auto& o = parent.createChild(name);
    o.addComponent<engine::RectTransform>().place({0.f, 0.f}, at, {60, 60});
    placeTall(o, {0.f, 0.f}, {kTallLeft, tallY}, {60, 60});
    o.addComponent<engine::Image>().color = engine::Color::rgb(70, 66, 104);
    auto& toggle = o.addComponent<engine::Toggle>();
    auto& markObject = o.createChild("Checkmark");
    markObject.addComponent<engine::RectTransform>().fill(12);
    auto& mark = markObject.addComponent<engine::Image>();
    mark.raycastTarget = false;
    // The mark starts invisible and gets its colour from CheckMark's first lateUpdate.
    mark.color = engine::Color::clear();
    auto& follower = o.addComponent<CheckMark>();
    follower.toggle = &toggle;
    follower.mark = &mark;
    // The caption belongs to the toggle, so whatever names a control by its words finds it.
    auto& label = menu::label(o, std::string(name) + "Label", caption, {0.f, 0.f}, {76, -5}, {300, 70}, 32,
                              engine::TextAlign::Left);
    // The offset of -5 centres the 70 high caption on the 60 high box.
    placeTall(label.object(), {0.f, 0.f}, {76, -5}, {kTallWidth - 80, 70});
    if (captionLabel)
        *captionLabel = &label;
    return toggle;
}

} // namespace

void buildSettingsScene(engine::Engine& e)
{
    auto& canvas = menu::buildScreen(e, {"settings_background"});
    auto& c = menu::controllerObject(e, "MainSettingsController").addComponent<MainSettingsController>();
    c.goBackSceneName = std::string(scene_names::kSettings);

    menu::title(canvas, "Settings");
    auto& card = menu::panel(canvas, "SettingsPanel", {0.5f, 0.5f}, {0, 60}, {1640, 840});
    // The upright card is 1000 wide, which is what kTallLeft and kTallWidth count on: 40 + 920
    // leaves 40 on the right. Change the three together.
    placeTall(card, {0.5f, 0.f}, {0, menu_style::kTallTop}, {1000, 1440});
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
    static constexpr std::array<Choice, 3> menuSizes {{
        {"ClickMenuTextSize1", "Small", &MainSettingsController::ClickMenuTextSize1, 0},
        {"ClickMenuTextSize2", "Normal", &MainSettingsController::ClickMenuTextSize2, 1},
        {"ClickMenuTextSize3", "Large", &MainSettingsController::ClickMenuTextSize3, 2},
    }};
    // With no stored speed the play screen starts at the slow one.
    choiceRow(card, c, "Text speed", 30, 30, speeds, [] { return pref::getOr<PrefKey::DialogSpeed>(30); });
    // Upright rows are 174 apart: caption and buttons take 66 + 84 = 150, leaving 24 between rows.
    // Wide rows are 100 apart for buttons 90 high.
    choiceRow(card, c, "Dialogue size", 130, 204, sizes, [] { return float(pref::get<PrefKey::FontSize>()); });
    choiceRow(card, c, "Text size", 230, 378, menuSizes, [] { return float(pref::get<PrefKey::MenuTextSize>()); });
    // Upright slider rows are 130 apart. The bar spans 70 to 110 below the row's top and the
    // handle reaches 122, which leaves 8 before the next caption.
    c.VolumeSlider = &sliderRow(card, "VolumeSlider", "Music volume", 335, 560);
    c.VolumeSlider->addListener([&c](float v) { c.OnMusicVolumeChange(v); });
    c.TextAlphaSlider = &sliderRow(card, "TextAlphaSlider", "Text backdrop", 415, 690);
    c.TextAlphaSlider->addListener([&c](float v) { c.OnTextBackgroundChange(v); });
    c.AutoForwardDelaySlider = &sliderRow(card, "AutoForwardDelaySlider", "Auto pause", 495, 820);
    c.AutoForwardDelaySlider->addListener([&c](float v) { c.OnAutoForwardDelayChange(v); });
    // The row starts where the other rows' controls do, so it stays in a 4:3 view.
    auto& reading =
        menu::label(card, "ReadingLabel", "Reading", {0.f, 0.f}, {60, 580}, {420, 70}, 40, engine::TextAlign::Left);
    placeTall(reading.object(), {0.f, 0.f}, {kTallLeft, 950}, {kTallWidth, 56});
    // Wide toggles stand 380 apart and need 376, as the caption starts at 76 and is 300 wide. A
    // longer caption or a closer step would run into the next box.
    c.SkipUnreadToggle = &toggleRow(card, "SkipUnreadToggle", "Skip unread text", {480, 585}, 1016);
    c.SkipUnreadToggle->addListener([&c](bool on) { c.OnSkipUnreadChange(on); });
    c.SelfVoicingToggle =
        &toggleRow(card, "SelfVoicingToggle", "Read text aloud", {860, 585}, 1096, &c.SelfVoicingCaption);
    c.SelfVoicingToggle->addListener([&c](bool on) { c.OnSelfVoicingChange(on); });
    c.FullscreenToggle = &toggleRow(card, "FullscreenToggle", "Fullscreen", {1240, 585}, 1176);
    c.FullscreenToggle->addListener([&c](bool on) { c.OnFullscreenChange(on); });
    // Hung from the card's lower edge, so it stays at the foot of both the 840 and the 1440 high
    // card.
    menu::button(card, "OnClickChangePlayerName", "Change player name", {0.5f, 1.f}, {0, -40},
                 [&c] { c.OnClickChangePlayerName(); }, {620, 96});
    menu::backButton(canvas, [&c] { c.onBackClick(); });
}

} // namespace novel
