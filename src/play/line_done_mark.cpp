/*
 * Each frame, shows the marker while a finished line waits for a tap, and hides it while panels or
 * the fade cover are up.
 */
#include "play/line_done_mark.h"

#include "engine/core/object.h"
#include "play/game_play_controller.h"

namespace novel {

void LineDoneMark::lateUpdate()
{
    if (!play || !mark)
        return;
    const bool fading = play->fadeCoverPanel && play->fadeCoverPanel->activeSelf();
    const bool waiting = play->bDialogIsFinished && !play->isPanelsOpen() && !fading;
    if (mark->activeSelf() != waiting)
        mark->setActive(waiting);
}

} // namespace novel
