// Game_PlayController: the reader's controls added over the story's own advance.
//   auto forward     a finished line moves on after a pause that grows with its length
//   read text        scenes shown are recorded; fast forward stops at unread ones unless
//                    the player lets it pass them; Ctrl held skips read lines
//   rollback         the lines shown in this chapter, stepped back and forward again;
//                    a choice stepped back to is offered again with its points undone
//   reader's keys    keyboard and game-controller buttons of the play screen
#include "play/game_play_controller.h"

#include "core/game_data_loader.h"
#include "core/options_model.h"
#include "core/story_services.h"
#include "core/utf16_text.h"
#include "engine/audio/audio_source.h"
#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/platform/speech.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "kit/reader_setting_controls.h"
#include "play/game_state_triggers.h"
#include "play/music_controller.h"
#include "play/play_settings.h"
#include "play/read_scenes.h"
#include "state/play_position.h"
#include "state/pref_access.h"
#include "state/reader_settings.h"

namespace novel {

namespace {

bool shown(const engine::Object* object) { return object && object->activeSelf(); }

void show(engine::Object* object, bool visible)
{
    if (object)
        object->setActive(visible);
}

} // namespace

// --- auto forward ----------------------------------------------------------------------

void Game_PlayController::clickAutoForward()
{
    if (isPanelsOpen())
        return;
    setAutoForward(!autoForward);
}

void Game_PlayController::setAutoForward(bool on)
{
    autoForwardElapsed = 0;
    if (autoForward == on)
        return;
    autoForward = on;
    if (autoForwardButton) {
        if (auto* text = autoForwardButton->findChild("Text"))
            if (auto* label = text->getComponent<engine::Label>()) {
                label->setText(on ? "Auto on" : "Auto");
                label->color = on ? play::look::accent : play::look::text;
            }
    }
}

float Game_PlayController::autoForwardDelay() const
{
    const float setting = std::clamp(pref::get<PrefKey::AutoForwardDelay>(), 0.0f, 1.0f);
    const float base = play::autoForwardBaseShortest + setting * play::autoForwardBaseRange;
    const float perCharacter = play::autoForwardPerCharacterShortest + setting * play::autoForwardPerCharacterRange;
    return base + perCharacter * float(utf16Length(sDialogSayTextFull));
}

void Game_PlayController::OnAutoForwardDelayChange()
{
    if (AutoForwardDelaySlider)
        pref::set<PrefKey::AutoForwardDelay>(AutoForwardDelaySlider->value());
}

void Game_PlayController::OnSkipUnreadChange(bool on) { pref::set<PrefKey::SkipUnread>(on ? 1 : 0); }

void Game_PlayController::OnSelfVoicingChange(bool on)
{
    setSelfVoicing(on);
    const bool unavailable = on && !engine::Speech::available();
    if (SelfVoicingToggle)
        if (engine::Object* caption = SelfVoicingToggle->object().findChild("Caption"))
            caption->getComponent<engine::Label>()->setText(selfVoicingCaption(on));
    if (unavailable)
        showSkipCaption("Speech is unavailable on this system");
}

// The per-frame part of the reader's controls: auto forward and the Ctrl skip.
void Game_PlayController::readingUpdate()
{
    const float dt = engine().clock().deltaTime();
    if (skipCaption && skipCaptionLeft > 0) {
        skipCaptionLeft -= dt;
        if (skipCaptionLeft <= 0)
            skipCaption->object().setActive(false);
    }
    // A line is still on its way while a screen fade runs.
    const bool settled =
        bDialogIsFinished && !isPanelsOpen() && !gameHasEnded && rollbackDepth == 0 && !shown(fadeCoverPanel);
    if (autoForward && settled) {
        autoForwardElapsed += dt;
        if (autoForwardElapsed >= autoForwardDelay()) {
            autoForwardElapsed = 0;
            moveSceneForward();
        }
    } else {
        autoForwardElapsed = 0;
    }

    // Ctrl held passes lines already read; an unread one and a choice stop it.
    if (!engine().input().controlHeld() || isPanelsOpen() || gameHasEnded || rollbackDepth > 0 || !sceneWasRead) {
        ctrlSkipElapsed = 0;
        return;
    }
    if (!bDialogIsFinished) {
        bAutoCompleteDialog = true;
        return;
    }
    if (shown(fadeCoverPanel))
        return;
    ctrlSkipElapsed += dt;
    if (ctrlSkipElapsed >= play::ctrlSkipPause) {
        ctrlSkipElapsed = 0;
        moveSceneForward();
    }
}

// --- read text -------------------------------------------------------------------------

void Game_PlayController::noteSceneRead()
{
    const int chapterId = CurrentChapter ? CurrentChapter->chapterId : 0;
    sceneWasRead = readScenes && readScenes->isRead(chapterId, CurrentScene->sceneID);
    if (readScenes)
        readScenes->markRead(chapterId, CurrentScene->sceneID);
    if (!sceneWasRead && fastForwardSpeed > 1 && pref::get<PrefKey::SkipUnread>() == 0) {
        stopFastForward();
        showSkipCaption("Skip stopped at unread text");
    }
}

void Game_PlayController::showSkipCaption(const std::string& text)
{
    engine::DebugLog::log(text);
    if (!skipCaption)
        return;
    skipCaption->setText(text);
    skipCaption->object().setActive(true);
    skipCaptionLeft = play::skipCaptionSeconds;
}

// --- rollback --------------------------------------------------------------------------

void Game_PlayController::recordShownLine()
{
    const int chapterId = CurrentChapter ? CurrentChapter->chapterId : 0;
    // Rollback stays within the chapter being read.
    if (!shownLines.empty() && shownLines.back().chapterId != chapterId)
        shownLines.clear();
    ShownLine line;
    line.chapterId = chapterId;
    line.seriesId = CurrentSceneSeries ? CurrentSceneSeries->sceneSeriesId : CurrentScene->sceneSeriesID;
    line.sceneId = CurrentScene->sceneID;
    line.backgroundId = previousBackgroundId;
    line.actorLeft = std::max(actorLeft.previousId, 0);
    line.actorRight = std::max(actorRight.previousId, 0);
    line.actorCenter = std::max(actorCenter.previousId, 0);
    line.musicId = musicTrackPlaying;
    // The log entry of this line, when its text is already out (a scene that fades in
    // writes it when the fade ends, see setDialog).
    if (lastLogSceneId == line.sceneId)
        line.logSerial = lastLogSerial;
    lastLogSceneId = 0;
    shownLines.push_back(std::move(line));
    if (int(shownLines.size()) > kShownLineLimit)
        shownLines.erase(shownLines.begin());
    rollbackDepth = 0;
}

void Game_PlayController::rollBack()
{
    if (int(shownLines.size()) - 1 - rollbackDepth <= 0)
        return;
    rollBackTo(int(shownLines.size()) - 2 - rollbackDepth);
}

void Game_PlayController::rollForward()
{
    if (rollbackDepth <= 0)
        return;
    rollBackTo(int(shownLines.size()) - rollbackDepth);
}

void Game_PlayController::rollBackTo(int index)
{
    // A screen fade ends by staging the scene it leads to; stepping back waits for it.
    if (index < 0 || index >= int(shownLines.size()) || shown(fadeCoverPanel))
        return;
    setAutoForward(false);
    if (fastForwardSpeed > 1)
        stopFastForward();
    show(MenuLog, false);
    if (shown(GameOptionsPanel))
        removeGameOptionsPanel();
    rollbackDepth = int(shownLines.size()) - 1 - index;
    showShownLine(std::size_t(index));
}

void Game_PlayController::showShownLine(std::size_t index)
{
    const ShownLine& line = shownLines[index];
    GameDataLoader* loader = gameController ? gameController->loader() : nullptr;
    auto storyScene = loader ? loader->GetScene(line.sceneId) : nullptr;
    if (!storyScene)
        return;
    // The scene as it was staged: what an earlier scene left on screen included.
    auto staged = std::make_shared<SceneModel>(*storyScene);
    staged->backgroundImageID = line.backgroundId;
    staged->stageLeftPosImageID = line.actorLeft;
    staged->stageRightPosImageID = line.actorRight;
    staged->stageCenterPosImageID = line.actorCenter;
    CurrentScene = staged;
    if (auto current = loader->GetCurrentChapter())
        CurrentSceneSeries = current->getSceneSeries(line.seriesId);
    savePlayPosition({line.chapterId, line.seriesId, line.sceneId});

    removeFadePanel();
    setBackground();
    setActor(actorCenter);
    setActor(actorRight);
    setActor(actorLeft);
    if (line.musicId > 0 && line.musicId != musicTrackPlaying) {
        previousMusicId = 0;
        playBackgroundMusic(line.musicId);
    } else if (line.musicId == 0 && musicTrackPlaying > 0) {
        for (engine::AudioSource* player : {musicPlayer1, musicPlayer2})
            if (player)
                startRoutine(MusicController::FadeOut(player, crossFadeSpeed));
        musicTrackPlaying = 0;
        pref::set<PrefKey::GameMusicPlaying>(0);
    }
    previousMusicId = line.musicId;
    setDialog(false);
    if (line.choiceFollowed)
        displayGameOptions();
}

// --- the log's rows --------------------------------------------------------------------

// One transparent row over each log entry that belongs to a line of this chapter; a tap
// on it rolls back to that line.
void Game_PlayController::fillLogEntries()
{
    if (!dialogHistoryText)
        return;
    engine::Object& history = dialogHistoryText->object();
    // The rows of the last opening go (the event system forgets them before they are freed).
    if (logEntries)
        logEntries->destroy();
    logEntries = &history.createChild("LogEntries");
    logEntries->addComponent<engine::RectTransform>().fill();
    const std::string full = dialogHistoryText->text;
    std::string before;
    float top = 0;
    for (std::size_t k = 0; k < dialogHistory.size(); ++k) {
        before += dialogHistory[k];
        dialogHistoryText->text = before;
        const float bottom = dialogHistoryText->preferredHeight();
        const long serial = logEntriesWritten - long(dialogHistory.size()) + long(k);
        int lineIndex = -1;
        for (std::size_t i = 0; i < shownLines.size(); ++i)
            if (shownLines[i].logSerial == serial)
                lineIndex = int(i);
        if (lineIndex >= 0) {
            engine::Object& row = logEntries->createChild("LogEntry" + std::to_string(k + 1));
            auto& rect = row.addComponent<engine::RectTransform>();
            rect.anchorMin = {0, 0};
            rect.anchorMax = {1, 0};
            rect.pivot = {0.5f, 0};
            rect.anchoredPosition = {0, top};
            rect.sizeDelta = {0, std::max(bottom - top, 1.0f)};
            row.addComponent<engine::Image>().color = engine::Color::clear();
            row.addComponent<engine::Button>().addListener([this, lineIndex] { rollBackTo(lineIndex); });
            // The row's words, unseen (the log shows them), for reading the focused row aloud.
            engine::Object& words = row.createChild("Text");
            words.addComponent<engine::RectTransform>().fill();
            auto& label = words.addComponent<engine::Label>();
            label.text = dialogHistory[k];
            label.fontSize = dialogHistoryText->fontSize;
            label.color = engine::Color::clear();
        }
        top = bottom;
    }
    dialogHistoryText->text = full;
}

// --- the reader's keys -----------------------------------------------------------------

void Game_PlayController::pickOption(int number)
{
    if (!shown(GameOptionsPanel))
        return;
    if (engine::Object* option = GameOptionsPanel->findChild("Option" + std::to_string(number)))
        if (auto* button = option->getComponent<engine::Button>(); button && option->activeSelf())
            button->onTap({});
}

void Game_PlayController::readerKeys()
{
    const engine::Input& input = engine().input();
    using engine::Key;
    auto pressed = [&input](std::initializer_list<Key> keys) {
        for (Key key : keys)
            if (input.getKeyDown(key))
                return true;
        return false;
    };
    const bool menuPanelOpen = shown(MenuOptions) || shown(MenuLog) || shown(MenuSettings);
    const bool focusTaken = engine().ui().keyFocus() != nullptr;

    if (pressed({Key::PadStart}))
        ClickMenu();
    if (pressed({Key::PadB})) {
        if (shown(MenuLog))
            ClickCloseMenuLog();
        else if (shown(MenuSettings))
            ClickCloseMenuSettings();
        else if (shown(MenuOptions))
            ClickMenu();
    }
    if (menuPanelOpen)
        return;
    if (pressed({Key::A, Key::PadX}))
        clickAutoForward();
    if (shown(GameOptionsPanel))
        for (Key key : {Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4, Key::Digit5, Key::Digit6, Key::Digit7,
                        Key::Digit8, Key::Digit9})
            if (input.getKeyDown(key))
                pickOption(engine::digitOf(key));
    // With a choice up the arrows move between its options; the other keys still step.
    const bool arrowsStep = !shown(GameOptionsPanel);
    if (pressed({Key::PageUp, Key::PadLeftShoulder}) || (arrowsStep && pressed({Key::Left})) || input.wheel() > 0)
        rollBack();
    else if (pressed({Key::PageDown, Key::PadRightShoulder}) || (arrowsStep && pressed({Key::Right})) ||
             input.wheel() < 0) {
        if (rollbackDepth > 0)
            rollForward();
        else if (!shown(GameOptionsPanel))
            ScreenTapTrigger();
    }
    // Return and the pad's A read on like a tap, unless they pressed a focused control.
    if (!focusTaken && !engine().ui().activateKeyTaken() && !isPanelsOpen() && !input.altHeld() &&
        (input.getKeyDown(Key::Return) || input.getKeyDown(Key::PadA)))
        ScreenTapTrigger();
}

} // namespace novel
