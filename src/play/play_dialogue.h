#pragma once
// PlayDialogue: the play screen's line of dialogue. It starts the current scene's line
// (name plate, the player's name filled in, speech quoted, logged and announced),
// prints it letter by letter at the chosen speed, and fills the log panel's text.
// What it shows lives in the controller's dialogue fields.
#include <string>

namespace novel {

class Game_PlayController;

class PlayDialogue {
public:
    explicit PlayDialogue(Game_PlayController& play) : m_play(play) {}

    // `fresh`: a line reached by reading on (logged, announced, typed out); otherwise a
    // line shown again by rollback, at once and in full.
    void setDialog(bool fresh = true);
    // One frame of the typewriter while the line is not finished.
    void typewriterStep();
    // The part of `sayText` visible after `textCount` letters' worth of time.
    std::string getDialogString(const std::string& sayText, float textCount);
    void fillLogEntry();
    // The current scene's line with the player's name filled in, as the box shows it;
    // empty for a scene without a line.
    std::string currentLine() const;

private:
    Game_PlayController& m_play;
};

} // namespace novel
