#pragma once
// The game in a terminal: each screen as text (its title, what a player reads, and its
// controls as a numbered list), the dialogue typing out at the game's speed, choices as
// numbered options, and commands typed as lines: a number activates, Enter advances
// (a tap), `b` or Escape goes back, `q` quits through the game's own quit. It runs the
// same game on the headless host with real time; nothing of the game is done twice.
#include "app/game_host.h"
#include "app/play_start.h"

#include <iosfwd>
#include <string>

namespace engine {
class Engine;
}

namespace novel {

class LineSource;

struct TerminalOptions {
    bool typing = true;       // false: each line at once
    bool color = false;       // ANSI colours and styles
    bool interactive = false; // a person at a terminal: commands act at once
    // 0: the real clock. Otherwise each frame is this many game seconds and the loop
    // never sleeps, so a test plays the same flow quickly and the same every time.
    double fixedStep = 0;
};

// How the terminal plays, chosen on the command line.
struct TerminalChoice {
    bool typing = true;
    bool sound = false;
    bool log = false; // the game's debug log on standard error
};

// Plays from `firstScene` until the game quits or the input ends; the exit status.
int playInTerminal(engine::Engine& engine, const std::string& firstScene, LineSource& input, std::ostream& out,
                   const TerminalOptions& options);

// Plays the game of `options` in the terminal on standard input and output: colours
// when standard output is a terminal and NO_COLOR is not set; sound with `sound`; the
// game's debug log only with `log`, on standard error.
int playInTerminal(const HostOptions& options, const PlayStart& start, TerminalChoice choice);

} // namespace novel
