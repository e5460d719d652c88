#pragma once
// Plays the game in a window: the frame loop on the real clock, the window's events
// to the engine, F12 screenshots into the data folder, hot reload of the content (F5
// or an edit on disk), and an idle mode that sleeps on input while nothing on screen
// changes.
#include "app/game_host.h"
#include "app/play_start.h"
#include "app/terminal_front_end.h"
#include "app/window_meter.h"

#include <optional>
#include <string>

namespace novel {

class WindowHost {
public:
    WindowHost(HostOptions options, bool fullscreen, PlayStart start = {},
               std::optional<WindowMeasure> measure = std::nullopt, TerminalChoice terminal = {});
    // Runs until the player quits or the window closes; the exit status.
    int run();

private:
    HostOptions m_options;
    bool m_fullscreen;
    PlayStart m_start;
    std::optional<WindowMeasure> m_measure;
    TerminalChoice m_terminal;
};

} // namespace novel
