// ReadingControls: the reader's controls added over the story's own advance (auto
// forward, read text and the skips, the reader's keys and settings).
#include "play/reading_controls.h"

#include "core/game_data_loader.h"
#include "core/story_services.h"
#include "core/utf16_text.h"
#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/platform/speech.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "kit/reader_setting_controls.h"
#include "play/game_play_controller.h"
#include "play/play_settings.h"
#include "play/read_scenes.h"
#include "state/pref_access.h"
#include "state/reader_settings.h"

#include <algorithm>
#include <unordered_set>

namespace novel {

namespace {

bool shown(const engine::Object* object) { return object && object->activeSelf(); }

} // namespace

ReadingControls::ReadingControls(Game_PlayController& play) : m_play(play) {}
ReadingControls::~ReadingControls() = default;

void ReadingControls::begin() { readScenes = std::make_unique<ReadScenes>(knownChapters()); }

void ReadingControls::flushReadScenes()
{
    if (readScenes)
        readScenes->flush();
}

// The chapters the story index lists: a stored read-scenes text naming others is
// damaged or belongs to another story.
ReadSceneRanges::KnowsChapter ReadingControls::knownChapters() const
{
    GameDataLoader* loader = m_play.gameController ? m_play.gameController->loader() : nullptr;
    if (!loader || !loader->GetGameData())
        return {};
    auto ids = std::make_shared<std::unordered_set<int>>();
    for (const auto& route : loader->GetGameData()->routes)
        for (const auto& story : route->stories)
            for (const auto& chapter : story->chapters)
                ids->insert(chapter->chapterId);
    return [ids](int chapterId) { return ids->contains(chapterId); };
}

// --- auto forward ----------------------------------------------------------------------

void ReadingControls::toggleAutoForward()
{
    if (m_play.isPanelsOpen())
        return;
    setAutoForward(!autoForward);
}

void ReadingControls::setAutoForward(bool on)
{
    m_autoForwardElapsed = 0;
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

float ReadingControls::autoForwardDelay() const
{
    const float setting = std::clamp(pref::get<PrefKey::AutoForwardDelay>(), 0.0f, 1.0f);
    const float base = play::autoForwardBaseShortest + setting * play::autoForwardBaseRange;
    const float perCharacter = play::autoForwardPerCharacterShortest + setting * play::autoForwardPerCharacterRange;
    return base + perCharacter * float(utf16Length(m_play.sDialogSayTextFull));
}

void ReadingControls::autoForwardDelayChanged()
{
    if (AutoForwardDelaySlider)
        pref::set<PrefKey::AutoForwardDelay>(AutoForwardDelaySlider->value());
}

void ReadingControls::skipUnreadChanged(bool on) { pref::set<PrefKey::SkipUnread>(on ? 1 : 0); }

void ReadingControls::selfVoicingChanged(bool on)
{
    setSelfVoicing(on);
    const bool unavailable = on && !engine::Speech::available();
    if (SelfVoicingToggle)
        if (engine::Object* caption = SelfVoicingToggle->object().findChild("Caption"))
            caption->getComponent<engine::Label>()->setText(selfVoicingCaption(on));
    if (unavailable)
        showSkipCaption("Speech is unavailable on this system");
}

void ReadingControls::showStoredSettings()
{
    showStoredReaderSettings({AutoForwardDelaySlider, SkipUnreadToggle, SelfVoicingToggle});
}

// The per-frame part of the reader's controls: auto forward and the Ctrl skip.
void ReadingControls::update()
{
    const float dt = m_play.engine().clock().deltaTime();
    if (skipCaption && m_skipCaptionLeft > 0) {
        m_skipCaptionLeft -= dt;
        if (m_skipCaptionLeft <= 0)
            skipCaption->object().setActive(false);
    }
    // A line is still on its way while a screen fade runs.
    const bool settled =
        m_play.bDialogIsFinished && !m_play.isPanelsOpen() && !m_play.gameHasEnded && !shown(m_play.fadeCoverPanel);
    if (autoForward && settled) {
        m_autoForwardElapsed += dt;
        if (m_autoForwardElapsed >= autoForwardDelay()) {
            m_autoForwardElapsed = 0;
            // From a line stepped back to it reads on through the lines after it first.
            if (m_play.rollback.depth() > 0)
                m_play.rollback.readOn();
            else
                m_play.moveSceneForward();
        }
    } else {
        m_autoForwardElapsed = 0;
    }

    // Ctrl held passes lines already read; an unread one and a choice stop it.
    if (!m_play.engine().input().controlHeld() || m_play.isPanelsOpen() || m_play.gameHasEnded ||
        m_play.rollback.depth() > 0 || !sceneWasRead) {
        m_ctrlSkipElapsed = 0;
        return;
    }
    if (!m_play.bDialogIsFinished) {
        m_play.bAutoCompleteDialog = true;
        return;
    }
    if (shown(m_play.fadeCoverPanel))
        return;
    m_ctrlSkipElapsed += dt;
    if (m_ctrlSkipElapsed >= play::ctrlSkipPause) {
        m_ctrlSkipElapsed = 0;
        m_play.moveSceneForward();
    }
}

// --- read text -------------------------------------------------------------------------

void ReadingControls::noteSceneRead()
{
    const int chapterId = m_play.CurrentChapter ? m_play.CurrentChapter->chapterId : 0;
    sceneWasRead = readScenes && readScenes->isRead(chapterId, m_play.CurrentScene->sceneID);
    if (readScenes)
        readScenes->markRead(chapterId, m_play.CurrentScene->sceneID);
    if (!sceneWasRead && m_play.fastForwardSpeed > 1 && pref::get<PrefKey::SkipUnread>() == 0) {
        m_play.fastForward.stop();
        showSkipCaption("Skip stopped at unread text");
    }
}

void ReadingControls::showSkipCaption(const std::string& text)
{
    engine::DebugLog::log(text);
    if (!skipCaption)
        return;
    skipCaption->setText(text);
    skipCaption->object().setActive(true);
    m_skipCaptionLeft = play::skipCaptionSeconds;
}

// --- the reader's keys -----------------------------------------------------------------

void ReadingControls::keys()
{
    const engine::Input& input = m_play.engine().input();
    using engine::Key;
    auto pressed = [&input](std::initializer_list<Key> keys) {
        for (Key key : keys)
            if (input.getKeyDown(key))
                return true;
        return false;
    };
    const bool menuPanelOpen =
        shown(m_play.MenuOptions) || shown(m_play.MenuLog) || shown(m_play.MenuSettings) || m_play.saves.isOpen();
    const bool focusTaken = m_play.engine().ui().keyFocus() != nullptr;

    if (pressed({Key::PadStart}))
        m_play.ClickMenu();
    if (pressed({Key::PadB})) {
        // A slot screen (or its question) closes first.
        if (m_play.saves.back())
            return;
        if (shown(m_play.MenuLog))
            m_play.ClickCloseMenuLog();
        else if (shown(m_play.MenuSettings))
            m_play.ClickCloseMenuSettings();
        else if (shown(m_play.MenuOptions))
            m_play.ClickMenu();
    }
    if (menuPanelOpen)
        return;
    if (pressed({Key::A, Key::PadX}))
        m_play.clickAutoForward();
    if (shown(m_play.GameOptionsPanel))
        for (Key key : {Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4, Key::Digit5, Key::Digit6, Key::Digit7,
                        Key::Digit8, Key::Digit9})
            if (input.getKeyDown(key))
                m_play.choices.pickOption(engine::digitOf(key));
    // With a choice up the arrows move between its options; the other keys still step.
    const bool arrowsStep = !shown(m_play.GameOptionsPanel);
    if (pressed({Key::PageUp, Key::PadLeftShoulder}) || (arrowsStep && pressed({Key::Left})) || input.wheel() > 0)
        m_play.rollback.stepBack();
    else if (pressed({Key::PageDown, Key::PadRightShoulder}) || (arrowsStep && pressed({Key::Right})) ||
             input.wheel() < 0) {
        if (m_play.rollback.depth() > 0)
            m_play.rollback.stepForward();
        else if (!shown(m_play.GameOptionsPanel))
            m_play.ScreenTapTrigger();
    }
    // Return and the pad's A read on like a tap, unless they pressed a focused control.
    if (!focusTaken && !m_play.engine().ui().activateKeyTaken() && !m_play.isPanelsOpen() && !input.altHeld() &&
        (input.getKeyDown(Key::Return) || input.getKeyDown(Key::PadA)))
        m_play.ScreenTapTrigger();
}

} // namespace novel
