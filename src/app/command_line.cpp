/*
 * Turns the program's arguments into one of six commands and runs it, with play as the choice when
 * none is named. Each command has a struct that the parser fills through references, so the add
 * functions must run before the parse and the structs must stay in place until the chosen command
 * has run. Play and run then turn their shared options into HostOptions, which checks the content
 * folder and the view size before the game is built; lint, graph and test pass their own options
 * on. Bad usage found here ends with status 2.
 */
#include "app/command_line.h"

#include "app/game_host.h"
#include "app/graph.h"
#include "app/headless_runner.h"
#include "app/lint.h"
#include "app/play_window.h"
#include "app/script.h"
#include "app/story_test_runner.h"
#include "app/terminal_front_end.h"
#include "engine/assets/resources.h"
#include "engine/core/error.h"
#include "engine/core/result.h"
#include "engine/prefs/data_folder.h"
#include "engine/render/headless/headless_backend.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

namespace novel {

namespace {

// Last part of the default preference folder's path; with another name here, preferences saved
// there earlier would no longer be found.
constexpr const char* gameFolderName = "novel";

// Accepts a number, a lower-case x and a number, each from 16 to 16384. In "1280x720" the x is at
// index 4: the first number must end exactly there and the second at the end of the text, so
// "1280x720p" and "1280 x720" are refused. The outputs may already be written when it returns
// false.
bool parseSize(const std::string& text, int& width, int& height)
{
    auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    auto a = std::from_chars(text.data(), text.data() + x, width);
    auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), height);
    return a.ec == std::errc() && a.ptr == text.data() + x && b.ec == std::errc() &&
        b.ptr == text.data() + text.size() && width >= 16 && height >= 16 && width <= 16384 && height <= 16384;
}

// The options play and run share, kept as typed. An empty content, data, service or os means that
// hostOptions uses a default; os can be set from the command line only through run.
struct CommonOptions {
    std::string content;
    std::string data;
    std::string size = "1280x720";
    std::string service;
    std::string os;
    bool showIds = false;
};

void addStart(CLI::App& app, PlayStart& start, const char* sceneHelp)
{
    app.add_option("--start", start.scene, sceneHelp);
    auto* chapter =
        app.add_option("--chapter", start.chapterId, "open the play screen at this chapter (at its catalogue start)")
            ->check(CLI::PositiveNumber);
    auto* series = app.add_option("--series", start.seriesId, "with --chapter and --scene: the series to open at")
                       ->check(CLI::PositiveNumber);
    auto* scene = app.add_option("--scene", start.sceneId, "with --chapter and --series: the scene to open at")
                      ->check(CLI::PositiveNumber);
    // The parser allows --chapter alone or all three together: --chapter 3 --scene 2 is refused
    // because --series is missing.
    series->needs(chapter)->needs(scene);
    scene->needs(chapter)->needs(series);
}

void addCommon(CLI::App& app, CommonOptions& o)
{
    app.add_option("--content", o.content, "content folder (default: the one the build generated)");
    app.add_option("--data", o.data, "folder of the preference store (default: $XDG_DATA_HOME/novel)");
    app.add_option("--size", o.size, "view size WxH")->capture_default_str();
    app.add_option("--service", o.service, "base address of the account service");
    app.add_flag("--show-ids", o.showIds, "name every picture shown in its corner (F3 in the window)");
}

// Reports bad usage and gives the status for it, so a caller can write return fail(...). It is not
// engine::fail, which makes the error side of a Result.
int fail(const std::string& message)
{
    std::cerr << "novel: " << message << '\n';
    return 2;
}

// Builds the host's settings from the typed options, or an error whose second part names the
// option at fault. Callers print its text and end with status 2.
engine::Result<HostOptions, engine::Error> hostOptions(const CommonOptions& o)
{
    HostOptions h;
    h.content = o.content.empty() ? defaultContentFolder() : std::filesystem::path(o.content);
    std::error_code ec;
    if (!std::filesystem::is_directory(h.content / "Resources", ec)) {
        return engine::fail(
            engine::Error {"content folder " + h.content.string() +
                               " has no Resources folder (build the demo content, or pass --content DIR)",
                           "--content"});
    }
    h.data = o.data.empty() ? engine::defaultDataFolder(gameFolderName) : std::filesystem::path(o.data);
    if (!parseSize(o.size, h.width, h.height)) {
        return engine::fail(
            engine::Error {"--size '" + o.size + "' is not WIDTHxHEIGHT (for example 1280x720)", "--size"});
    }
    // Left alone when not given, so that HostOptions keeps its own default; the same holds for the
    // operating system.
    if (!o.service.empty())
        h.serviceUrl = o.service;
    if (!o.os.empty())
        h.operatingSystem = o.os;
    h.showPictureIds = o.showIds;
    return h;
}

// Every command's options, as the parser fills them.
struct PlayCommand {
    // Null until addPlayCommand sets it; the CLI::App it points to belongs to the main parser. The
    // other command structs work the same way.
    CLI::App* command = nullptr;
    CommonOptions common;
    bool fullscreen = false, inTerminal = false, noTyping = false, sound = false, log = false;
    PlayStart start;
};

struct RunCommand {
    CLI::App* command = nullptr;
    CommonOptions common;
    bool headless = false, render = false, keepGoing = false;
    std::string scriptPath, coverageOut;
    PlayStart start;
    // This value and the seed's are also the defaults shown in the help, since capture_default_str
    // reads them when the option is added.
    double dt = 1.0 / 60.0;
    std::uint64_t seed = 1;
};

struct LintCommand {
    CLI::App* command = nullptr;
    std::string content;
    LintOptions options;
};

struct GraphCommand {
    CLI::App* command = nullptr;
    std::string content, out, filter, coverage;
};

struct TestCommand {
    CLI::App* command = nullptr;
    StoryTestOptions options;
    std::string content;
    std::vector<std::string> paths;
};

struct HelpCommand {
    CLI::App* command = nullptr;
    std::string topic;
};

struct Commands {
    PlayCommand play;
    RunCommand run;
    LintCommand lint;
    GraphCommand graph;
    TestCommand test;
    HelpCommand help;

    // Call this only after every add function has run, as it holds null pointers before that. A
    // new command must be listed here too, or help COMMAND will not find it and --help after it
    // will show the whole program's options.
    std::vector<CLI::App*> all() const
    {
        return {play.command, run.command, lint.command, graph.command, test.command, help.command};
    }
};

void addPlayCommand(CLI::App& app, PlayCommand& o)
{
    o.command = app.add_subcommand("play", "play in a window (the default)");
    addCommon(*o.command, o.common);
    o.command->add_flag("--fullscreen", o.fullscreen, "fill the screen");
    addStart(*o.command, o.start, "open the window at this scene (default: the first of the scene list)");
    o.command->add_flag("--text", o.inTerminal, "play in the terminal, as text (also when no display can be opened)");
    o.command->add_flag("--no-typing", o.noTyping, "in the terminal, show each line at once");
    o.command->add_flag("--sound", o.sound, "in the terminal, play the music and sounds too");
    o.command->add_flag("--log", o.log, "in the terminal, write the game's debug log to standard error");
}

void addRunCommand(CLI::App& app, RunCommand& o)
{
    o.command = app.add_subcommand("run", "play a script headless and print JSON-line events");
    addCommon(*o.command, o.common);
    o.command->add_flag("--headless", o.headless, "run without a window (required)")->required();
    o.command
        ->add_option("--script", o.scriptPath, "script file, or - for standard input (each line runs as it arrives)")
        ->required();
    o.command->add_option("--dt", o.dt, "seconds of game time per frame")
        ->capture_default_str()
        ->check(CLI::Range(1e-4, 1.0));
    o.command->add_option("--seed", o.seed, "seed of the random numbers")->capture_default_str();
    o.command->add_option("--os", o.common.os, "the operating-system description the game sees");
    addStart(*o.command, o.start, "first scene (default: the first of the scene list)");
    o.command->add_flag("--render", o.render, "draw offscreen so that screenshot works");
    o.command->add_flag("--keep-going", o.keepGoing, "go on after a command fails (the run still exits 1)");
    o.command->add_option("--coverage-out", o.coverageOut, "write the scenes and options the run reached (JSON)");
}

void addLintCommand(CLI::App& app, LintCommand& o)
{
    o.command = app.add_subcommand("lint", "check the story content and report every problem");
    // Required here and in graph and test, while play and run fall back on the generated content
    // folder.
    o.command->add_option("--content", o.content, "content folder")->required();
    o.command->add_flag("--partial", o.options.partial,
                        "a story in progress: absent catalogue chapters are one summary warning "
                        "(on by itself when the index lists under a quarter of them)");
}

void addGraphCommand(CLI::App& app, GraphCommand& o)
{
    o.command = app.add_subcommand("graph", "draw the story's flow as Graphviz DOT or SVG");
    o.command->add_option("--content", o.content, "content folder")->required();
    o.command->add_option("-o,--output", o.out, "FILE.dot or FILE.svg (default: DOT on standard output)");
    o.command->add_option("--only", o.filter, "one chapter (chapter:ID) or route (route:ID or route:NAME)");
    o.command->add_option("--coverage", o.coverage,
                          "colour by what story tests reached (novel test --coverage FILE.json)");
}

void addTestCommand(CLI::App& app, TestCommand& o)
{
    o.command = app.add_subcommand("test", "run the story's test scripts (*.novel-test), several at once");
    o.command->add_option("--content", o.content, "content folder")->required();
    o.command->add_option("PATHS", o.paths, "test scripts or folders of them (default: CONTENT/tests)");
    o.command->add_option("--jobs", o.options.jobs, "tests run at once (default: one per processor)")
        ->check(CLI::Range(1, 256));
    o.command->add_option("--coverage", o.options.coverageFile, "write story coverage: FILE.json or FILE.html");
    o.command->add_option("--junit", o.options.junitFile, "write a JUnit XML report: FILE.xml");
    o.command
        ->add_option("--timeout", o.options.timeoutSeconds, "seconds a test may run before it fails (default: 300)")
        ->check(CLI::PositiveNumber);
}

void addHelpCommand(CLI::App& app, HelpCommand& o)
{
    o.command = app.add_subcommand("help", "show the options of every command, or of one");
    o.command->add_option("COMMAND", o.topic, "play, run, lint, graph, test or help");
}

// Parses the command line; a status when the parse alone ends the run (help, version,
// bad usage).
std::optional<int> parse(CLI::App& app, const Commands& commands, int argc, char** argv)
{
    try {
        // CLI11 throws for --help and --version as well as for bad usage, so all three arrive in
        // the catch below.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help shows every command with its options, not only their names.
        const auto commandGiven = [&app](CLI::App* command) { return app.got_subcommand(command); };
        const auto all = commands.all();
        // Only a plain novel --help comes in here; with novel run --help a command was given, and
        // app.exit below prints that command's help alone.
        if (e.get_exit_code() == int(CLI::ExitCodes::Success) && dynamic_cast<const CLI::CallForHelp*>(&e) &&
            std::none_of(all.begin(), all.end(), commandGiven)) {
            std::cout << app.help("", CLI::AppFormatMode::All);
            return 0;
        }
        // Prints the help, the version or the error text and returns CLI11's own code for it, such
        // as 106 for a required option left out; whatever is not 0 becomes 2.
        int status = app.exit(e);
        return status == 0 ? 0 : 2;
    }
    return std::nullopt;
}

int showHelp(CLI::App& app, const Commands& commands)
{
    const std::string& topic = commands.help.topic;
    if (topic.empty()) {
        app.clear(); // the whole program's help, not the help command's own
        std::cout << app.help("", CLI::AppFormatMode::All);
        return 0;
    }
    for (auto* command : commands.all())
        if (command->get_name() == topic) {
            std::cout << command->help();
            return 0;
        }
    return fail("no command named '" + topic + "' (play, run, lint, graph, test, help)");
}

// Plays a script without a window. Status 2 means that the options or the script file were refused
// before the game was built, 1 that the store did not open; otherwise the runner's status is
// passed on.
int runScript(const RunCommand& o)
{
    auto options = hostOptions(o.common);
    if (!options.ok())
        return fail(options.error().what);
    options->seed = o.seed;
    const bool fromStdin = o.scriptPath == "-";
    std::vector<ScriptCommand> commands;
    if (!fromStdin) {
        auto text = engine::readWholeFile(o.scriptPath);
        if (!text)
            return fail("cannot read script " + o.scriptPath);
        auto parsed = parseScript(*text);
        if (auto* bad = std::get_if<ScriptError>(&parsed))
            return fail(o.scriptPath + ":" + std::to_string(bad->line) + ": " + bad->message);
        commands = std::move(std::get<std::vector<ScriptCommand>>(parsed));
    }
    GameHost host(*options);
    auto backend = makeHeadlessBackend(host.engine(), o.render);
    if (backend)
        backend->setPictureNamesShown(options->showPictureIds);
    // The engine is given a bare pointer. The backend is declared after the host and so is
    // destroyed before it; both returns below clear the pointer first, so that the engine is not
    // left with one to a destroyed backend.
    host.engine().setBackend(backend.get());
    HeadlessRunner runner(host, std::cout, {o.dt, o.start, o.keepGoing, o.coverageOut});
    if (auto opened = host.openStore(); !opened) {
        std::cerr << "novel: " << opened.error().describe() << '\n';
        host.engine().setBackend(nullptr);
        return 1;
    }
    int status = fromStdin ? runner.runLines(std::cin, std::cerr, "<stdin>") : runner.run(commands);
    host.shutDown();
    host.engine().setBackend(nullptr);
    return status;
}

int runTests(TestCommand& o)
{
    o.options.content = o.content;
    for (const auto& path : o.paths)
        o.options.paths.emplace_back(path);
    std::error_code error;
    // On Linux this link leads to the running executable, so the tests run with this same program
    // however it was started.
    o.options.program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return fail("cannot find the novel program to run the tests with");
    return runStoryTests(o.options, std::cout, std::cerr);
}

int playGame(const PlayCommand& o)
{
    auto options = hostOptions(o.common);
    if (!options.ok())
        return fail(options.error().what);
    // The terminal choices go to the window as well, since play turns to the terminal when no
    // display can be opened.
    const TerminalChoice terminal {!o.noTyping, o.sound, o.log};
    if (o.inTerminal)
        return playInTerminal(*options, o.start, terminal);
    return playInWindow(*options, o.fullscreen, o.start, terminal);
}

} // namespace

int runCommandLine(int argc, char** argv)
{
    CLI::App app {"A visual-novel game: play it in a window, or headless from a script.\n"
                  "Exit status: 0 success, 1 the work failed, 2 bad usage."};
    // None or one command: a bare novel falls through to playGame with the defaults. Options
    // belong to their command, so novel --text without play is refused.
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", std::string("novel ") + NOVEL_VERSION);
    Commands commands;
    addPlayCommand(app, commands.play);
    addRunCommand(app, commands.run);
    addLintCommand(app, commands.lint);
    addGraphCommand(app, commands.graph);
    addTestCommand(app, commands.test);
    addHelpCommand(app, commands.help);
    if (auto status = parse(app, commands, argc, argv))
        return *status;

    // A CLI::App is true once it has been parsed, so this asks whether the command was given. With
    // at most one given, the order of these tests does not matter.
    if (*commands.help.command)
        return showHelp(app, commands);
    if (*commands.run.command)
        return runScript(commands.run);
    if (*commands.test.command)
        return runTests(commands.test);
    if (*commands.lint.command)
        return runLint(commands.lint.content, std::cout, LintTables::game(), commands.lint.options);
    if (*commands.graph.command) {
        const GraphCommand& g = commands.graph;
        return runGraph(g.content, g.out, g.filter, std::cout, std::cerr, g.coverage);
    }
    return playGame(commands.play);
}

} // namespace novel
