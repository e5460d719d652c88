// FastForward: the three-step fast forward and its one button.
#include "play/fast_forward.h"

#include "play/game_play_controller.h"
#include "play/play_settings.h"
#include "play/rollback.h"
#include "state/pref_access.h"

namespace novel {

void FastForward::showButton(int speed)
{
    for (auto [button, step] :
         {std::pair {m_play.fastForwardStep1, 1}, {m_play.fastForwardStep2, 2}, {m_play.fastForwardStep3, 3}})
        if (button)
            button->setActive(speed == step);
}

void FastForward::set(int speed, float fadeTime, bool advanceWhenReady)
{
    m_play.fastForwardSpeed = speed;
    m_play.crossFadeSpeed = fadeTime;
    // The button shows what its next press does: step 1 is on screen at normal speed.
    showButton(speed);
    pref::set<PrefKey::FastForward>(speed);
    if (advanceWhenReady && !m_play.isPanelsOpen() && m_play.bDialogIsFinished)
        startNextScene();
}

void FastForward::step(int speed)
{
    // The music cross-fades faster while the story runs on.
    set(speed, speed > 1 ? m_play.fadeSpeedFastForward : m_play.fadeSpeedPlaying, true);
}

void FastForward::stop() { set(1, m_play.fadeSpeedPlaying, false); }

void FastForward::startNextScene() { m_play.startRoutine(nextScene()); }

engine::Task FastForward::nextScene()
{
    // The speed is read as each step runs, so a change during the first wait counts.
    if (m_play.fastForwardSpeed == 2)
        co_await engine::waitSeconds(play::fastForwardPauseFast);
    if (m_play.fastForwardSpeed == 3)
        co_await engine::waitSeconds(play::fastForwardPauseFastest);
    // From a line stepped back to, fast forward reads on through the lines stepped back
    // over (each shown whole at once), then on into new ones. A routine left from before
    // the step back finds the speed at normal and moves nothing.
    if (m_play.rollback.depth() > 0) {
        if (m_play.fastForwardSpeed > 1 && !m_play.isPanelsOpen()) {
            m_play.rollback.readOn();
            startNextScene();
        }
        co_return;
    }
    m_play.moveSceneForward();
}

} // namespace novel
