#pragma once
// Plays the game in a web page: the window is the page's canvas, the frame loop is the
// browser's animation frame, and every event the headless runner prints (scene, line,
// options, message, pref, log, open_url, quit) is handed to the page as the same JSON,
// so that the page and its tests see what happened. Browser build only.
#include "app/game_host.h"

namespace novel {

// Starts the game and returns; the browser runs the frames from then on.
int runInPage(HostOptions options);

} // namespace novel
