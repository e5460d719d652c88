#pragma once
// Plays a script against the game without a window and writes what happens as JSON
// lines: scene switches, debug-log lines, dialogue, options, messages, preference
// writes, opened links, refused clicks, inspections, reloads, failed commands and the
// quit.
#include "app/play_start.h"
#include "app/script.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class Engine;
class RenderBackend;
}

namespace novel {

class GameHost;

struct RunnerOptions {
    double dt = 1.0 / 60.0;
    PlayStart start; // scene empty and no chapter: the first of the scene list
    // Go on after a command fails (the run still exits 1); otherwise the run stops there.
    bool keepGoing = false;
};

class HeadlessRunner {
public:
    HeadlessRunner(GameHost& host, std::ostream& out, RunnerOptions options);
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    // Runs the whole script; returns the process exit status: 0, 1 when a command
    // failed, 2 when the run cannot start where it was asked to.
    int run(const std::vector<ScriptCommand>& script);
    // Runs each command as its line arrives, output flushed after each, so that a driver
    // can change the content between commands. A bad line ends the run with status 2
    // (its message on `err`).
    int runLines(std::istream& in, std::ostream& err, const std::string& shownName);

    // Starts the first scene once the leading `set` lines are applied; false (the run's
    // status 2) when it cannot.
    bool begin();
    // Executes one command (after the start); false once the game has quit, or a
    // command failed and the run does not keep going.
    bool execute(const ScriptCommand& command);
    void stepFrames(long frames);
    // 0, or 1 once a command has failed.
    int status() const { return m_failed ? 1 : 0; }

private:
    void emit(const std::string& jsonLine);
    // An `error` event for the command's line; the run fails.
    void commandFailed(const ScriptCommand& command, const std::string& text);
    void reload();
    void applySet(const ScriptCommand& command);
    void click(const ScriptCommand& command);
    void inspect(const std::string& name);
    void refused(const std::string& name, const std::string& reason);

    GameHost& m_host;
    engine::Engine& m_engine;
    std::ostream& m_out;
    RunnerOptions m_options;
    std::vector<int> m_logSinks, m_eventListeners, m_prefListeners;
    bool m_quit = false;
    bool m_failed = false;
};

} // namespace novel
