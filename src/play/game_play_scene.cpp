// The "Game_Play" scene: camera, stage renderers, the canvas with tap area, dialogue
// box, fade cover, choice panel, in-play menu, log and settings panels and the HUD
// buttons, and the controller wired to all of them.
//
// Canvas order, bottom to top: tap area, dialogue box, fade cover, choice panel,
// menu / log / settings panels, HUD. The cover takes no taps (a tap during a fade
// advances); every panel has a full-screen backdrop that keeps taps off the tap area.
#include "play/play_scenes.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "kit/choice_highlight.h"
#include "kit/menu_text_scale.h"
#include "kit/saving_notice.h"
#include "kit/ui_builder.h"
#include "play/game_play_controller.h"
#include "play/line_done_mark.h"
#include "play/play_settings.h"
#include "saves/slot_screen.h"

#include <span>

namespace novel {

namespace {

using engine::TextAlign;
using engine::Vec2;
namespace look = play::look;

// Runs right after the controller is created, before the canvas is built. It fills in numbers
// only; the objects the actor slots point to are set by buildGamePlayScene.
void applySettings(Game_PlayController& c)
{
    c.actorTopMargin = play::actorTopMargin;
    c.actorScaleModifier = play::actorScaleModifier;
    c.actorVerticalOffsetModifier = play::actorVerticalOffsetModifier;
    c.actorHorizontalOffsetModifier = play::actorHorizontalOffsetModifier;
    c.actorLeft.horizontalPos = play::actorLeftHorizontalPos;
    c.actorRight.horizontalPos = play::actorRightHorizontalPos;
    c.actorCenter.horizontalPos = play::actorCentralHorizontalPos;
    c.vOffset2521 = play::vOffset2521;
    c.hOffset2521 = play::hOffset2521;
    c.vOffset2541 = play::vOffset2541;
    c.hOffset2541 = play::hOffset2541;
    c.hOffsetEmiruRinako = play::hOffsetEmiruRinako;
    c.fadeSpeed = play::fadeSpeed;
    c.fadeSpeedPlaying = play::fadeSpeedPlaying;
    c.fadeSpeedFastForward = play::fadeSpeedFastForward;
    // Music cross-fades have no setting of their own: a change to fadeSpeedPlaying changes them
    // too, including the fade-out when rollback reaches a line without music.
    c.crossFadeSpeed = play::fadeSpeedPlaying;
    c.dialogSpeed = play::dialogSpeedDefault;
    c.dialogueHistoryLimit = play::dialogueHistoryLimit;
    c.MusicVolumeLevel = play::MusicVolumeLevel;
    c.SoundVolumeLevel = play::SoundVolumeLevel;
    c.OptionButtonSpacing = play::OptionButtonSpacing;
}

// The slot starts with no picture of its own. Slots with a higher sorting order are drawn over
// those with a lower one.
engine::Object& addSpriteSlot(engine::Engine& e, const std::string& name, int sortingOrder)
{
    engine::Object& slot = e.createObject(name);
    slot.addComponent<engine::SpriteRenderer>().sortingOrder = sortingOrder;
    return slot;
}

// The parts are created from back to front: scrim, player's backdrop, name plate, then the line
// itself. The controller receives plain pointers to them and does not own them.
void buildDialogBox(engine::Object& canvas, Game_PlayController& c)
{
    engine::Object& box = canvas.createChild("dialogContainer");
    auto& rect = box.addComponent<engine::RectTransform>();
    // Anchors count from the top, so y = 1 is the lower edge and a negative offset moves up. The
    // box stretches with the canvas: a margin of 20 on a width of 1000 leaves a box 960 wide.
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 1};
    rect.anchoredPosition = {0, -look::dialogMargin};
    rect.sizeDelta = {-2 * look::dialogMargin, look::dialogHeight};
    c.dialogContainer = &box;

    // A fixed veil under the player's backdrop keeps the line readable on bright or busy
    // art at any backdrop setting; the setting darkens it further.
    ui::cover(box, "DialogScrim", look::dialogBackdrop.withAlpha(look::dialogScrimAlpha)).raycastTarget = false;
    engine::Image& backdrop = ui::cover(box, "DialogContainer", look::dialogBackdrop);
    backdrop.raycastTarget = false; // taps on the box reach the tap area
    // Two members differ only in their first letter. dialogContainer is the whole box, which
    // setDialog shows and hides; DialogContainer is just this backdrop image, which the player's
    // setting darkens.
    c.DialogContainer = &backdrop;

    // The plate straddles the top edge of the box: a plate 50 high is raised by 30, so 20 of it
    // overlaps the box.
    engine::Image& plate =
        ui::box(box, "NamePlate", {0, 0}, {40, -look::namePlateSize.y * 0.6f}, look::namePlateSize, look::namePlate);
    plate.raycastTarget = false;
    // The title must stay a direct child of the plate, because setDialog hides the plate through
    // the title's parent when a line has no speaker name.
    engine::Object& title = plate.object().createChild("dialogTitle");
    title.addComponent<engine::RectTransform>().fill(6);
    auto& titleLabel = title.addComponent<engine::Label>();
    titleLabel.alignment = TextAlign::Center;
    // This is a starting value; setDialog sets both labels to currentFontSize for each line that
    // has text.
    titleLabel.fontSize = play::defaultFontSize;
    titleLabel.minFontSize = 24; // a long name shrinks to the plate rather than leaving it
    titleLabel.color = look::text;
    c.dialogTitle = &titleLabel;

    engine::Object& say = box.createChild("dialogSay");
    auto& sayRect = say.addComponent<engine::RectTransform>();
    sayRect.fill(look::dialogTextInset);
    sayRect.anchoredPosition = {0, 14};
    auto& sayLabel = say.addComponent<engine::Label>();
    sayLabel.fontSize = play::defaultFontSize;
    sayLabel.minFontSize = look::dialogMinFontSize;
    sayLabel.color = look::text;
    c.dialogSay = &sayLabel;
}

// A centred card on a full-screen dim backdrop, hidden until opened.
engine::Object& addMenuPanel(engine::Object& canvas, const std::string& name, Vec2 cardSize, const std::string& title)
{
    // The backdrop is the panel itself and the card its child, so one setActive call shows or
    // hides both.
    engine::Image& backdrop = ui::cover(canvas, name, look::dim);
    engine::Object& panel = backdrop.object();
    panel.setTag(std::string(ui::kPanelTag));
    ui::box(panel, "Card", {0.5f, 0.5f}, {0, 20}, cardSize, look::panel);
    // The name has to match the one given to ui::box above. The panel builders look up the card by
    // the same name and use the result without a null check.
    engine::Object& card = *panel.findChild("Card");
    ui::label(card, "Title", title, {0.5f, 0}, {0, 24}, {cardSize.x - 80, 64}, look::titleFontSize, TextAlign::Center,
              play::look::text)
        .color = look::accent;
    panel.setActive(false);
    return panel;
}

// The in-play menu: save, load, log, settings, change of name, quit.
void buildMenuPanel(engine::Object& canvas, Game_PlayController& c)
{
    engine::Object& menu = addMenuPanel(canvas, "MenuOptions", {680, 860}, "Menu");
    engine::Object& menuCard = *menu.findChild("Card");
    const Vec2 entry = look::menuButtonSize;
    // The first column is both the object's name and the key the tap handler compares. A new entry
    // needs its own branch there, since a name that matches none of them quits to the menu.
    const std::pair<const char*, const char*> entries[] = {{"ClickSave", "Save"},
                                                           {"ClickLoad", "Load"},
                                                           {"ClickLog", "Log"},
                                                           {"ClickSettings", "Settings"},
                                                           {"ClickChangeName", "Change name"},
                                                           {"ClickQuitGame", "Quit to menu"}};
    // Six buttons of height h end at 120 + 6h + 5 * 20, so at their built size they stay on the
    // 860 high card as long as h is at most 106.
    float y = 120;
    for (const auto& [name, caption] : entries) {
        // The lambda holds its own copy of this string, so the comparison at tap time does not
        // depend on anything local to the loop.
        std::string handler = name;
        ui::button(menuCard, handler, caption, {0.5f, 0}, {0, y}, entry, play::kButtonLook, [&c, handler] {
            if (handler == "ClickSave")
                c.ClickSave();
            else if (handler == "ClickLoad")
                c.ClickLoad();
            else if (handler == "ClickLog")
                c.ClickLog();
            else if (handler == "ClickSettings")
                c.ClickSettings();
            else if (handler == "ClickChangeName")
                c.ClickChangeName();
            else
                c.ClickQuitGame();
        });
        y += entry.y + 20;
    }
    // The in-play menus follow the menus' text size; the dialogue keeps its own.
    menu.addComponent<MenuTextScale>();
    c.MenuOptions = &menu;
}

// The log panel: the lines read so far in a scroll view.
void buildLogPanel(engine::Object& canvas, Game_PlayController& c)
{
    // The panel is built empty. fillLogEntry later writes the joined history into the label, sets
    // its height, scrolls to the newest line and lays the tappable rows over it.
    engine::Object& log = addMenuPanel(canvas, "MenuLog", {1160, 880}, "Log");
    engine::Object& logCard = *log.findChild("Card");
    engine::Object& scroller = logCard.createChild("dialogHistoryTextScroller");
    auto& scrollRect = scroller.addComponent<engine::RectTransform>();
    scrollRect.fill(50);
    scrollRect.anchoredPosition = {0, 20};
    // Replaces the size that fill gave: on the 1160 by 880 card the view becomes 1060 by 580,
    // which leaves room for the title above and the Close button below.
    scrollRect.sizeDelta = {-100, -300};
    scroller.addComponent<engine::Image>().color = engine::Color::rgb(0, 0, 0, 0.25f);
    auto& scrollView = scroller.addComponent<engine::ScrollView>();
    engine::Object& history = scroller.createChild("dialogHistoryText");
    auto& historyRect = history.addComponent<engine::RectTransform>();
    // The text hangs from the top with its pivot there, so it grows downwards when fillLogEntry
    // sets the height, which starts at 0. The rows made by fillLogEntries use the same top anchor,
    // so their offsets match the measured text.
    historyRect.anchorMin = {0, 0};
    historyRect.anchorMax = {1, 0};
    historyRect.pivot = {0.5f, 0};
    historyRect.sizeDelta = {-40, 0};
    auto& historyLabel = history.addComponent<engine::Label>();
    historyLabel.fontSize = look::bodyFontSize;
    historyLabel.color = look::text;
    scrollView.content = &history;
    c.dialogHistoryText = &historyLabel;
    c.dialogHistoryTextScroller = &scrollView;
    ui::button(logCard, "ClickCloseMenuLog", "Close", {0.5f, 1}, {0, -36}, {320, 84}, play::kButtonLook,
               [&c] { c.ClickCloseMenuLog(); });
    log.addComponent<MenuTextScale>();
    c.MenuLog = &log;
}

// One button of a settings row: the handler it is named after and what it sets.
struct SettingChoice {
    // Only names the button object; the tap runs the action pointer, not a lookup by this name.
    const char* handler;
    const char* caption;
    void (Game_PlayController::*action)();
    // The value of the setting that stands for this choice. It has to agree with what the action
    // stores, or the mark would not follow the tap.
    float value;
};

// The layout of one row, kept apart from its choices so that three wide buttons and four narrow
// ones can share addChoiceRow.
struct ChoiceRowLook {
    const char* markName; // the row's ChoiceHighlight
    float top;
    Vec2 buttonSize;
    // Includes the gap: a step of 230 with buttons 220 wide leaves 10 between them.
    float step;      // from one button's left edge to the next
    int minFontSize; // 0: the button's own
};

// A row of buttons with the same words as the main settings screen; the present choice
// is marked.
void addChoiceRow(engine::Object& card, Game_PlayController& c, const ChoiceRowLook& row,
                  std::span<const SettingChoice> choices, std::function<float()> present)
{
    auto& mark = card.createChild(row.markName).addComponent<ChoiceHighlight>();
    // Kept as a function rather than a value, because the setting can change long after the row is
    // built.
    mark.present = std::move(present);
    mark.normal = look::button;
    mark.marked = look::choiceMarked;
    // Lines up with the sliders and clears the captions, which start at 60 and are 330 wide,
    // ending at 390.
    float x = 400;
    for (const SettingChoice& choice : choices) {
        // The member pointer is copied into the lambda, while the controller is held by reference
        // and so has to outlive the button.
        auto& b = ui::button(card, choice.handler, choice.caption, {0, 0}, {x, row.top}, row.buttonSize,
                             play::kButtonLook, [&c, a = choice.action] { (c.*a)(); });
        if (row.minFontSize > 0)
            b.object().findChild("Text")->getComponent<engine::Label>()->minFontSize = row.minFontSize;
        mark.choices.push_back({b.getComponent<engine::Image>(), choice.value});
        x += row.step;
    }
}

// The settings panel: music volume, text backdrop, text speed and size, the reader's
// settings.
void buildSettingsPanel(engine::Object& canvas, Game_PlayController& c)
{
    engine::Object& settings = addMenuPanel(canvas, "MenuSettings", {1160, 860}, "Settings");
    engine::Object& card = *settings.findChild("Card");
    // Captions are 70 high and share a centre line with their control. A caption at 130 is centred
    // on 165, as is a slider 26 high at 152; a button row 80 high therefore starts 5 above its
    // caption.
    auto rowLabel = [&card](const std::string& name, const std::string& text, float top) {
        ui::label(card, name, text, {0, 0}, {60, top}, {330, 70}, look::bodyFontSize, TextAlign::Left, play::look::text)
            .color = look::mutedText;
    };
    rowLabel("VolumeCaption", "Music volume", 130);
    c.VolumeSlider = &ui::slider(card, "VolumeSlider", {0, 0}, {400, 152}, {680, 26}, play::look::sliderTrack,
                                 play::look::accent, [&c] { c.OnMusicVolumeChange(); });
    rowLabel("TextAlphaCaption", "Text backdrop", 240);
    c.TextAlphaSlider = &ui::slider(card, "TextAlphaSlider", {0, 0}, {400, 262}, {680, 26}, play::look::sliderTrack,
                                    play::look::accent, [&c] { c.OnTextBackgroundChange(); });
    rowLabel("TextSpeedCaption", "Text speed", 350);
    // The last column is in characters per second, as typewriterStep multiplies it by elapsed
    // seconds. At 30, a line of 60 characters takes about two seconds without fast forward.
    static constexpr SettingChoice speeds[] = {{"ClickTextSpeed1", "Slow", &Game_PlayController::ClickTextSpeed1, 30},
                                               {"ClickTextSpeed2", "Normal", &Game_PlayController::ClickTextSpeed2, 35},
                                               {"ClickTextSpeed3", "Fast", &Game_PlayController::ClickTextSpeed3, 60}};
    addChoiceRow(card, c, {"TextSpeedChoice", 345, {220, 80}, 230, 0}, speeds, [&c] { return c.dialogSpeed; });
    rowLabel("FontSizeCaption", "Dialogue size", 470);
    static constexpr SettingChoice sizes[] = {{"ClickFontSize1", "Small", &Game_PlayController::ClickFontSize1, 40},
                                              {"ClickFontSize2", "Medium", &Game_PlayController::ClickFontSize2, 44},
                                              {"ClickFontSize3", "Large", &Game_PlayController::ClickFontSize3, 48},
                                              {"ClickFontSize4", "Largest", &Game_PlayController::ClickFontSize4, 52}};
    // Four buttons end where the sliders do: 400 + 3 * 172 + 164 = 1080, the same as 400 + 680.
    // They are narrower than the speed buttons, so their captions get a minimum size of 26 to
    // shrink to.
    addChoiceRow(card, c, {"FontSizeChoice", 465, {164, 80}, 172, 26}, sizes,
                 [&c] { return float(c.currentFontSize); });
    rowLabel("AutoForwardDelayCaption", "Auto pause", 575);
    // OnAutoForwardDelayChange reads the value back through this pointer and does nothing while it
    // is null. The slider's position is clamped to 0 to 1 when the delay is worked out.
    c.reading.AutoForwardDelaySlider =
        &ui::slider(card, "AutoForwardDelaySlider", {0, 0}, {400, 597}, {680, 26}, play::look::sliderTrack,
                    play::look::accent, [&c] { c.OnAutoForwardDelayChange(); });
    // The toggles pass their new state to the handler, unlike the sliders, whose handlers take no
    // argument. The two share one line: the first spans 60 to 440, the second 600 to 980.
    c.reading.SkipUnreadToggle = &ui::toggle(card, "SkipUnreadToggle", "Skip unread text", {0, 0}, {60, 665}, 380,
                                             play::kToggleLook, [&c](bool on) { c.OnSkipUnreadChange(on); });
    // The words given here are replaced on a change: OnSelfVoicingChange rewrites the toggle's
    // caption to suit the new state.
    c.reading.SelfVoicingToggle = &ui::toggle(card, "SelfVoicingToggle", "Read text aloud", {0, 0}, {600, 665}, 380,
                                              play::kToggleLook, [&c](bool on) { c.OnSelfVoicingChange(on); });
    ui::button(card, "ClickCloseMenuSettings", "Close", {0.5f, 1}, {0, -36}, {320, 84}, play::kButtonLook,
               [&c] { c.ClickCloseMenuSettings(); });
    settings.addComponent<MenuTextScale>();
    c.MenuSettings = &settings;
}

// The row runs leftwards from the top right corner with 20 between buttons. With buttons 100 wide,
// Menu sits at -30, fast forward at -150 and Auto at -270.
void buildHud(engine::Object& canvas, Game_PlayController& c)
{
    engine::Object& hud = canvas.createChild("Hud");
    hud.addComponent<engine::RectTransform>().fill();
    hud.addComponent<MenuTextScale>();
    const Vec2 size = look::hudButtonSize;
    ui::button(hud, "ClickMenu", "Menu", {1, 0}, {-30, 30}, size, play::kButtonLook, [&c] { c.ClickMenu(); });
    // One fast-forward button in three looks; the one for the present speed is shown.
    // The HUD sits above the panels (its menu button closes the menu), so the buttons
    // that move the story on ignore presses while a panel is open.
    const Vec2 at {-30 - size.x - 20, 30};
    // All three share one position, so exactly one should be active at a time; otherwise they
    // would cover each other.
    c.fastForwardStep1 = &ui::button(hud, "clickFastForwardStep1", "Skip", {1, 0}, at, size, play::kButtonLook, [&c] {
                              if (!c.isPanelsOpen())
                                  c.clickFastForwardStep1();
                          }).object();
    c.fastForwardStep2 =
        &ui::button(hud, "clickFastForwardStep2", "Skip x2", {1, 0}, at, size, play::kButtonLook, [&c] {
             if (!c.isPanelsOpen())
                 c.clickFastForwardStep2();
         }).object();
    c.fastForwardStep3 =
        &ui::button(hud, "clickFastForwardStep3", "Skip x3", {1, 0}, at, size, play::kButtonLook, [&c] {
             if (!c.isPanelsOpen())
                 c.clickFastForwardStep3();
         }).object();
    // Needs no panel test here, as clickAutoForward makes its own. setAutoForward finds the
    // button's Text child to switch the caption and colour.
    c.reading.autoForwardButton =
        &ui::button(hud, "clickAutoForward", "Auto", {1, 0}, {at.x - size.x - 20, 30}, size, play::kButtonLook, [&c] {
             c.clickAutoForward();
         }).object();
    // A short note when fast forward stops at unread text.
    c.reading.skipCaption = &ui::label(hud, "SkipCaption", "", {1, 0}, {-30, 30 + size.y + 16}, {900, 50},
                                       look::bodyFontSize, TextAlign::Right, look::accent);
    // showSkipCaption turns the note on with a time to live, and readingUpdate counts that down
    // and hides it again.
    c.reading.skipCaption->object().setActive(false);
    c.fastForwardStep2->findChild("Text")->getComponent<engine::Label>()->color = look::accent;
    c.fastForwardStep3->findChild("Text")->getComponent<engine::Label>()->color = look::accent;
    // Fast forward starts in its first look, so only the plain Skip button is left visible.
    c.fastForwardStep2->setActive(false);
    c.fastForwardStep3->setActive(false);
}

// The Save and Load screens, over everything else (the HUD included) while open.
void buildSlotScreens(engine::Object& canvas, Game_PlayController& c)
{
    const SlotScreenLook slotLook {
        look::dim,       look::panel,  look::text,
        look::mutedText, look::accent, ui::ButtonLook {look::button, look::text, 30, std::nullopt, std::nullopt}};
    for (SlotScreenMode mode : {SlotScreenMode::Save, SlotScreenMode::Load}) {
        // This local is not the screen named inside the close handler. That one is a reference to
        // the controller's member, which is assigned only after buildSlotScreen returns, so the
        // handler reads it at the moment of closing and checks it for null.
        SlotScreen* screen = nullptr;
        screen = &buildSlotScreen(
            canvas, mode, slotLook, "ClickCloseSlots",
            [&screen = mode == SlotScreenMode::Save ? c.saves.saveScreen : c.saves.loadScreen] {
                if (screen && screen->panel)
                    screen->panel->setActive(false);
            },
            true);
        screen->panel->addComponent<MenuTextScale>();
        (mode == SlotScreenMode::Save ? c.saves.saveScreen : c.saves.loadScreen) = screen;
    }
}

// The panel starts with no choices, only a hidden template. pickOption looks for children named
// Option1, Option2 and so on, so the template's name must not take that form.
void buildChoicePanel(engine::Object& canvas, Game_PlayController& c)
{
    engine::Image& panel = ui::cover(canvas, "GameOptionsPanel", look::dim);
    engine::Object& templateButton =
        ui::button(panel.object(), "OptionButtonTemplate", "", {0.5f, 0.5f}, {0, play::optionButtonY},
                   play::optionButtonSize, play::kButtonLook, nullptr)
            .object();
    templateButton.findChild("Text")->getComponent<engine::Label>()->fontSize = 40;
    templateButton.setActive(false);
    // The panel's active state is how the reader's keys know that a choice is up: the arrows then
    // stop stepping through lines, and forward keys no longer act as a tap. It must therefore
    // start hidden.
    panel.object().setActive(false);
    c.GameOptionsPanel = &panel.object();
    c.OptionButtonTemplate = &templateButton;
}

} // namespace

// The marker that the story waits for a tap: in the dialogue box's last corner, where a
// line ends; with no box (a picture alone) the same corner of the view.
void addLineDoneMark(engine::Object& canvas, Game_PlayController& c)
{
    // The component sits on this full-screen holder rather than on the mark, so hiding the mark
    // leaves the component's own object active.
    engine::Object& holder = canvas.createChild(LineDoneMark::kName);
    holder.addComponent<engine::RectTransform>().fill();
    auto& mark = ui::label(holder, "Mark", "\u25BC", {1, 1}, {-look::dialogMargin - 20, -look::dialogMargin - 14},
                           {56, 48}, 38, TextAlign::Center, look::accent);
    mark.raycastTarget = false;
    auto& follower = holder.addComponent<LineDoneMark>();
    follower.play = &c;
    follower.mark = &mark.object();
    mark.object().setActive(false);
}

// The controller comes before the canvas because each builder stores pointers in it and captures
// it by reference in its handlers. It must live as long as those handlers can be called.
void buildGamePlayScene(engine::Engine& e)
{
    engine::Object& cameraObject = e.createObject("Main Camera");
    cameraObject.setTag("MainCamera");
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.orthographicSize = play::kOrthographicSize;
    camera.background = engine::Color::black();

    // The background lies under the actors. Where actors overlap, the left one is drawn over the
    // right one, and both over the centre one.
    engine::Object& backgroundObject = addSpriteSlot(e, "background", 0);
    engine::Object& center = addSpriteSlot(e, "actorCenter", 10);
    engine::Object& right = addSpriteSlot(e, "actorRight", 11);
    engine::Object& left = addSpriteSlot(e, "actorLeft", 12);

    engine::Object& controllerObject = e.createObject("Game_PlayController");
    auto& c = controllerObject.addComponent<Game_PlayController>();
    applySettings(c);
    // The controller gets the renderer and the transform of the background separately, but whole
    // objects for the actors.
    c.background = backgroundObject.getComponent<engine::SpriteRenderer>();
    c.backgroundTransform = &backgroundObject.transform();
    c.actorLeft.object = &left;
    c.actorRight.object = &right;
    c.actorCenter.object = &center;

    engine::Object& musicPlayer2 = e.createObject("musicPlayer2");
    c.musicPlayer2 = &musicPlayer2.addComponent<engine::AudioSource>();
    engine::Object& soundPlayer = e.createObject("soundPlayer");
    c.soundPlayer = &soundPlayer.addComponent<engine::AudioSource>();

    engine::Object& canvas = e.createObject("Canvas");
    canvas.addComponent<engine::Canvas>().referenceResolution = look::canvasReference;
    canvas.addComponent<engine::RectTransform>();

    // The tap area: transparent, full screen, under everything else.
    engine::Image& tapArea = ui::cover(canvas, "ScreenTapTrigger", engine::Color::clear());
    // The image is fully transparent and exists to receive taps that nothing above it has taken.
    auto& tapButton = tapArea.object().addComponent<engine::Button>();
    tapButton.addListener([&c] { c.ScreenTapTrigger(); });
    // readerKeys treats Return as a tap only when no control has the focus. A focusable tap area
    // could take that focus and receive the key itself.
    tapButton.keyboardFocusable = false;

    buildDialogBox(canvas, c);

    engine::Image& cover = ui::cover(canvas, "fadeCoverPanel", look::cover);
    cover.raycastTarget = false;
    // An active cover means a fade is running: auto forward and the Ctrl skip wait for it and
    // rollback refuses to step. Left active here, it would block all three from the start.
    cover.object().setActive(false);
    c.fadeCoverPanel = &cover.object();
    c.fadeCoverImage = &cover;

    // Later children lie over earlier ones, so the order of these calls is the stacking order. The
    // mark stays above the cover but under the panels, and the save and load screens come after
    // the HUD to cover its buttons.
    addLineDoneMark(canvas, c);
    buildChoicePanel(canvas, c);
    buildMenuPanel(canvas, c);
    buildLogPanel(canvas, c);
    buildSettingsPanel(canvas, c);
    buildHud(canvas, c);
    buildSlotScreens(canvas, c);
    // Under the row of play buttons, which an upright view brings to the middle.
    addSavingNotice(canvas, 30 + look::hudButtonSize.y + 16);
}

} // namespace novel
