// Game_PlayController: the three-step fast forward and the in-play menu with its log
// and settings panels.
#include "play/game_play_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "kit/reader_setting_controls.h"
#include "play/play_settings.h"
#include "state/pref_access.h"

namespace novel {

namespace {

// Handles the in-play buttons for fast forward, the menu, the log, the settings and leaving the
// screen. Fast-forward changes go through setFastForward, which may start the coroutine that waits
// and then calls moveSceneForward. Which panel is open is held in the active flags of the panel
// objects themselves, and opening one turns auto forward off. The text settings update their
// field, save a preference and, for size and background, also restyle the line on screen.
void show(engine::Object* object, bool visible)
{
    if (object)
        object->setActive(visible);
}

// A missing object counts as hidden, so the guards below let the click through.
bool shown(const engine::Object* object) { return object && object->activeSelf(); }

} // namespace

void Game_PlayController::showFastForwardButton(int speed)
{
    show(fastForwardStep1, speed == 1);
    show(fastForwardStep2, speed == 2);
    show(fastForwardStep3, speed == 3);
}

// Single point of change for the speed, keeping the music cross-fade time, the visible button and
// the saved preference in step with it.
void Game_PlayController::setFastForward(int speed, float fadeTime, bool advanceWhenReady)
{
    fastForwardSpeed = speed;
    crossFadeSpeed = fadeTime;
    // The button shows what its next press does: step 1 is on screen at normal speed.
    showFastForwardButton(speed);
    pref::set<PrefKey::FastForward>(speed);
    // A line still being typed starts the move itself when it ends. One already finished has no
    // such trigger left, so the move starts here, unless a panel is open.
    if (advanceWhenReady && !isPanelsOpen() && bDialogIsFinished)
        startFastForwardNextScene();
}

// The three handlers form a cycle, 1 to 2 to 3 and back to 1; speeds 2 and 3 use the shorter music
// fade.
void Game_PlayController::clickFastForwardStep1() { setFastForward(2, fadeSpeedFastForward, true); }

void Game_PlayController::clickFastForwardStep2() { setFastForward(3, fadeSpeedFastForward, true); }

void Game_PlayController::clickFastForwardStep3() { setFastForward(1, fadeSpeedPlaying, true); }

// Ends at the same speed and fade as the third step, but never starts a move to the next scene.
void Game_PlayController::stopFastForward() { setFastForward(1, fadeSpeedPlaying, false); }

void Game_PlayController::startFastForwardNextScene() { startRoutine(fastForwardNextScene()); }

engine::Task Game_PlayController::fastForwardNextScene()
{
    // The speed is read as each step runs, so a change during the first wait counts.
    if (fastForwardSpeed == 2)
        co_await engine::waitSeconds(play::fastForwardPauseFast);
    // Tested separately from the first wait, not as an else: going from 2 to 3 during that wait
    // adds this pause as well.
    if (fastForwardSpeed == 3)
        co_await engine::waitSeconds(play::fastForwardPauseFastest);
    moveSceneForward();
}

void Game_PlayController::ClickMenu()
{
    // The menu button is ignored while the log or the settings are open, so the menu cannot open
    // on top of them.
    if (shown(MenuLog) || shown(MenuSettings))
        return;
    show(MenuOptions, !shown(MenuOptions));
    // Checked after the toggle, so auto forward stops when the menu opens and is left alone when
    // it closes.
    if (shown(MenuOptions))
        setAutoForward(false);
}

void Game_PlayController::ClickLog()
{
    if (shown(MenuLog))
        return;
    show(MenuOptions, false);
    show(MenuLog, true);
    setAutoForward(false);
    // Filled on each opening, because new lines go only into dialogHistory and do not touch the
    // log's label.
    fillLogEntry();
}

void Game_PlayController::ClickCloseMenuLog() { show(MenuLog, false); }

void Game_PlayController::ClickSettings()
{
    if (shown(MenuSettings))
        return;
    show(MenuOptions, false);
    show(MenuSettings, true);
    setAutoForward(false);
    // Showing the present values must not write them back as new settings. The volume
    // shown is the setting itself: the player's volume is that times the music factor.
    if (VolumeSlider)
        VolumeSlider->setValueWithoutNotify(current_volume);
    if (TextAlphaSlider)
        TextAlphaSlider->setValueWithoutNotify(dialogAlpha);
    showStoredReaderSettings({AutoForwardDelaySlider, SkipUnreadToggle, SelfVoicingToggle});
}

void Game_PlayController::ClickCloseMenuSettings() { show(MenuSettings, false); }

// The speed is in text units per second and applies to the whole time of the current line: one
// second in, going from 30 to 60 makes the count jump from 30 to 60.
void Game_PlayController::setTextSpeed(float speed)
{
    dialogSpeed = speed;
    pref::set<PrefKey::DialogSpeed>(speed);
}

void Game_PlayController::ClickTextSpeed1() { setTextSpeed(30); }
void Game_PlayController::ClickTextSpeed2() { setTextSpeed(35); }
void Game_PlayController::ClickTextSpeed3() { setTextSpeed(60); }

// Restyles the line on screen at once; later lines get the size from currentFontSize in setDialog.
void Game_PlayController::setFontSize(int size)
{
    currentFontSize = size;
    pref::set<PrefKey::FontSize>(size);
    if (dialogTitle)
        dialogTitle->fontSize = size;
    if (dialogSay)
        dialogSay->fontSize = size;
}

void Game_PlayController::ClickFontSize1()
{
    setFontSize(40);
    if (dialogSay)
        dialogSay->setText("Updated");
}

void Game_PlayController::ClickFontSize2() { setFontSize(44); }
void Game_PlayController::ClickFontSize3() { setFontSize(48); }
void Game_PlayController::ClickFontSize4() { setFontSize(52); }

void Game_PlayController::OnMusicVolumeChange()
{
    if (VolumeSlider)
        setVolume(VolumeSlider->value());
}

void Game_PlayController::OnTextBackgroundChange()
{
    if (!TextAlphaSlider)
        return;
    dialogAlpha = TextAlphaSlider->value();
    // Only the alpha is replaced, so the box keeps its tint.
    if (DialogContainer)
        DialogContainer->color = DialogContainer->color.withAlpha(dialogAlpha);
    pref::set<PrefKey::DialogAlpha>(dialogAlpha);
}

void Game_PlayController::ClickChangeName() { changePlayerName(); }

void Game_PlayController::changePlayerName()
{
    playgui();
    engine().loadScene("Main_PlayerName");
}

void Game_PlayController::ClickQuitGame()
{
    playgui();
    // A missing chapter, a chapter without a return scene and an empty scene name all lead to the
    // main menu.
    std::string target = CurrentChapter ? CurrentChapter->returnScene.value_or("") : "";
    engine().loadScene(target.empty() ? "Main_Menu" : target);
}

} // namespace novel
