#pragma once
// PlayMusic: the play screen's sound. Background music cross-fades between the two
// players whenever a scene names a new track, effects play once, the master volume
// scales both, and the "gui" track plays on the way out of play.
namespace novel {

class Game_PlayController;

class PlayMusic {
public:
    explicit PlayMusic(Game_PlayController& play) : m_play(play) {}

    void playMusic();
    void playBackgroundMusic(int musicClipId);
    // Fades both players out: no track plays (rollback to a line before any music).
    void stopMusic();
    void playSound();
    void setVolume(float volume);
    void playgui();

    int trackPlaying = 0; // the track last started, 0 for none

private:
    Game_PlayController& m_play;
};

} // namespace novel
