#pragma once
// FastForward: the three-step fast forward. Each step prints lines faster and moves on
// by itself after a short pause once a line is out; its one button shows what its next
// press does.
#include "engine/core/task.h"

namespace novel {

class Game_PlayController;

class FastForward {
public:
    explicit FastForward(Game_PlayController& play) : m_play(play) {}

    // Goes to `speed` (1 normal, 2 or 3 fast) and moves on when the line is out.
    void step(int speed);
    // Back to normal speed without moving on.
    void stop();
    // Moves on after the pause of the present speed.
    void startNextScene();
    void showButton(int speed);

private:
    void set(int speed, float fadeTime, bool advanceWhenReady);
    engine::Task nextScene();

    Game_PlayController& m_play;
};

} // namespace novel
