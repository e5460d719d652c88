#pragma once
// PlayMenus: the in-play menu and its log and settings panels: opening and closing
// them, the settings they change (text speed, font size, music volume, text backdrop),
// the change of player name and the way back to the menus.
#include <string_view>

namespace novel {

class Game_PlayController;

class PlayMenus {
public:
    explicit PlayMenus(Game_PlayController& play) : m_play(play) {}

    void toggleMenu();
    void openLog();
    void closeLog();
    void openSettings();
    void closeSettings();
    void setTextSpeed(float speed);
    // `sample`, when given, is shown in the dialogue box at the new size.
    void setFontSize(int size, std::string_view sample = {});
    void musicVolumeChanged();
    void textBackgroundChanged();
    void changePlayerName();
    void quitGame();

private:
    Game_PlayController& m_play;
};

} // namespace novel
