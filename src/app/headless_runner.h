#pragma once
// Plays a script against the game without a window and writes what happens as JSON
// lines: scene switches, debug-log lines, dialogue, options, messages, preference
// writes, opened links, refused clicks, inspections and the quit.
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
    std::string startScene; // empty: the first of the scene list
    // Whether events go to the output as JSON lines; without, the game's log lines,
    // events and preference writes are never formatted (a driver that only plays).
    bool printEvents = true;
};

class HeadlessRunner {
public:
    HeadlessRunner(GameHost& host, std::ostream& out, RunnerOptions options);
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    // Runs the whole script; returns the process exit status (0, or 2 when the start
    // scene does not exist).
    int run(const std::vector<ScriptCommand>& script);

    // Executes one command (after the start); false once the game has quit.
    bool execute(const ScriptCommand& command);
    void stepFrames(long frames);

private:
    void emit(const std::string& jsonLine);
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
};

} // namespace novel
