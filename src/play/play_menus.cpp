// PlayMenus: the in-play menu with its log and settings panels.
#include "play/play_menus.h"

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "play/game_play_controller.h"
#include "state/pref_access.h"

namespace novel {

namespace {

// A null object is skipped, so the menu methods work on a screen built without some of its panels.
void show(engine::Object* object, bool visible)
{
    if (object)
        object->setActive(visible);
}

// A missing panel counts as hidden.
bool shown(const engine::Object* object) { return object && object->activeSelf(); }

} // namespace

// Does nothing while the log, the settings or a slot screen is open, so the options menu can't
// appear over them. Auto forward stops just on opening; closing the menu does not turn it on
// again.
void PlayMenus::toggleMenu()
{
    if (shown(m_play.MenuLog) || shown(m_play.MenuSettings) || m_play.saves.isOpen())
        return;
    show(m_play.MenuOptions, !shown(m_play.MenuOptions));
    if (shown(m_play.MenuOptions))
        m_play.reading.setAutoForward(false);
}

void PlayMenus::openLog()
{
    if (shown(m_play.MenuLog))
        return;
    // The options menu gives way to the log, so closeLog() leads straight back to play and not to
    // the menu. openSettings() does the same.
    show(m_play.MenuOptions, false);
    show(m_play.MenuLog, true);
    m_play.reading.setAutoForward(false);
    // Filled at each opening, so the panel includes the lines read since the last one.
    m_play.dialogue.fillLogEntry();
}

void PlayMenus::closeLog() { show(m_play.MenuLog, false); }

void PlayMenus::openSettings()
{
    if (shown(m_play.MenuSettings))
        return;
    show(m_play.MenuOptions, false);
    show(m_play.MenuSettings, true);
    m_play.reading.setAutoForward(false);
    // Showing the present values must not write them back as new settings. The volume
    // shown is the setting itself: the player's volume is that times the music factor.
    if (m_play.VolumeSlider)
        m_play.VolumeSlider->setValueWithoutNotify(m_play.current_volume);
    if (m_play.TextAlphaSlider)
        m_play.TextAlphaSlider->setValueWithoutNotify(m_play.dialogAlpha);
    m_play.reading.showStoredSettings();
}

void PlayMenus::closeSettings() { show(m_play.MenuSettings, false); }

void PlayMenus::setTextSpeed(float speed)
{
    // The field serves the running screen, the preference keeps the choice.
    m_play.dialogSpeed = speed;
    pref::set<PrefKey::DialogSpeed>(speed);
}

void PlayMenus::setFontSize(int size, std::string_view sample)
{
    m_play.currentFontSize = size;
    pref::set<PrefKey::FontSize>(size);
    if (m_play.dialogTitle)
        m_play.dialogTitle->fontSize = size;
    if (m_play.dialogSay)
        m_play.dialogSay->fontSize = size;
    // The sample replaces the line in the box; without one, the present text stays and just
    // changes size.
    if (m_play.dialogSay && !sample.empty())
        m_play.dialogSay->setText(std::string(sample));
}

void PlayMenus::musicVolumeChanged()
{
    // Hands over the bare slider position: setVolume() stores it and applies the music and effect
    // factors itself.
    if (m_play.VolumeSlider)
        m_play.music.setVolume(m_play.VolumeSlider->value());
}

void PlayMenus::textBackgroundChanged()
{
    if (!m_play.TextAlphaSlider)
        return;
    m_play.dialogAlpha = m_play.TextAlphaSlider->value();
    // Replaces the alpha alone, so the backdrop keeps its colour.
    if (m_play.DialogContainer)
        m_play.DialogContainer->color = m_play.DialogContainer->color.withAlpha(m_play.dialogAlpha);
    pref::set<PrefKey::DialogAlpha>(m_play.dialogAlpha);
}

void PlayMenus::changePlayerName()
{
    m_play.music.playgui();
    m_play.engine().loadScene("Main_PlayerName");
}

void PlayMenus::quitGame()
{
    m_play.music.playgui();
    // No chapter, no return scene and an empty return scene all end up as an empty target, which
    // the next line turns into "Main_Menu".
    std::string target = m_play.CurrentChapter ? m_play.CurrentChapter->returnScene.value_or("") : "";
    m_play.engine().loadScene(target.empty() ? "Main_Menu" : target);
}

} // namespace novel
