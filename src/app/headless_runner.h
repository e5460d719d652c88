#pragma once
// Plays a script against the game without a window and writes what happens as JSON
// lines: scene switches, debug-log lines, dialogue, options, messages, preference
// writes, opened links, refused clicks, inspections, reloads, failed commands and the
// quit.
#include "app/play_start.h"
#include "app/script.h"

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Engine;
class RenderBackend;
} // namespace engine

namespace novel {

class GameHost;

struct RunnerOptions {
    double dt = 1.0 / 60.0;
    PlayStart start; // scene empty and no chapter: the first of the scene list
    // Go on after a command fails (the run still exits 1); otherwise the run stops there.
    bool keepGoing = false;
    // Where to write what play reached (scenes shown, options picked) when the run ends.
    std::string coverageFile;
    // Whether events go to the output as JSON lines; without (and without coverage), the
    // game's log lines, events and preference writes are never formatted.
    bool printEvents = true;
};

// What a run reached: (chapter, series, scene) shown and (chapter, series, button
// number) picked, the button number counting the choice's options top first.
struct RunCoverage {
    std::set<std::tuple<int, int, int>> scenes;
    std::set<std::tuple<int, int, int>> options;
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
    // (its message on `err`). `in` is read on a thread of its own that may outlive the
    // run, so it must last as long as the process (standard input).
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
    const RunCoverage& coverage() const { return m_coverage; }

private:
    void emit(const std::string& jsonLine);
    static std::string dumpLineForExpect(const nlohmann::ordered_json& event);
    // An `error` event for the command's line; the run fails.
    void commandFailed(const ScriptCommand& command, const std::string& text);
    void reload();
    void finish();

    // Expectations (headless_runner_expect.cpp).
    struct Shown {
        std::string title, text;
        int scene = 0; // the scene it was shown at
    };
    void expect(const ScriptCommand& command);
    void until(const ScriptCommand& command);
    void expectFailed(const ScriptCommand& command, const std::string& expected, const std::string& actual);
    // Steps frames until `done` holds or `seconds` of game time pass.
    template<class Done>
    bool waitFor(Done done, double seconds);
    // Taps on, a few times at most, until `done` holds, as a player reads on.
    template<class Done>
    bool advanceTo(Done done);
    // Taps the play screen's or an end screen's tap area, if one is up; then lets a
    // tenth of a second pass. False when there was nothing to tap.
    bool tapOn();
    nlohmann::ordered_json describeObject(const std::string& name);
    void applySet(const ScriptCommand& command);
    void click(const ScriptCommand& command);
    // The other verbs that act as a player would.
    void key(const ScriptCommand& command);
    void type(const ScriptCommand& command);
    void slide(const ScriptCommand& command);
    void toggle(const ScriptCommand& command);
    void play(const ScriptCommand& command);
    void prefs();
    void inspect(const std::string& name);
    void refused(const std::string& name, const std::string& reason);

    GameHost& m_host;
    engine::Engine& m_engine;
    std::ostream& m_out;
    RunnerOptions m_options;
    std::vector<int> m_logSinks, m_eventListeners, m_prefListeners;
    bool m_quit = false;
    bool m_failed = false;

    std::vector<Shown> m_lines, m_messages;
    std::vector<std::vector<std::string>> m_offers;
    std::size_t m_lineCursor = 0, m_messageCursor = 0, m_offerCursor = 0;
    RunCoverage m_coverage;
    int m_savedChapter = 0, m_savedSeries = 0, m_savedScene = 0;
    long m_frames = 0; // stepped so far
};

} // namespace novel
