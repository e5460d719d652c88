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

#include <charconv>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>

namespace novel {

namespace {

constexpr const char* gameFolderName = "novel";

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

int fail(const std::string& message)
{
    std::cerr << "novel: " << message << '\n';
    return 2;
}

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
    if (!o.service.empty())
        h.serviceUrl = o.service;
    if (!o.os.empty())
        h.operatingSystem = o.os;
    h.showPictureIds = o.showIds;
    return h;
}

} // namespace

int runCommandLine(int argc, char** argv)
{
    CLI::App app {"A visual-novel game: play it in a window, or headless from a script.\n"
                  "Exit status: 0 success, 1 the work failed, 2 bad usage."};
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", std::string("novel ") + NOVEL_VERSION);

    CommonOptions play;
    bool fullscreen = false;
    PlayStart playStart;
    auto* playCommand = app.add_subcommand("play", "play in a window (the default)");
    addCommon(*playCommand, play);
    playCommand->add_flag("--fullscreen", fullscreen, "fill the screen");
    addStart(*playCommand, playStart, "open the window at this scene (default: the first of the scene list)");
    bool inTerminal = false, noTyping = false, sound = false;
    playCommand->add_flag("--text", inTerminal, "play in the terminal, as text (also when no display can be opened)");
    playCommand->add_flag("--no-typing", noTyping, "in the terminal, show each line at once");
    playCommand->add_flag("--sound", sound, "in the terminal, play the music and sounds too");

    CommonOptions run;
    bool headless = false, render = false, keepGoing = false;
    std::string scriptPath;
    PlayStart runStart;
    double dt = 1.0 / 60.0;
    std::uint64_t seed = 1;
    auto* runCommand = app.add_subcommand("run", "play a script headless and print JSON-line events");
    addCommon(*runCommand, run);
    runCommand->add_flag("--headless", headless, "run without a window (required)")->required();
    runCommand
        ->add_option("--script", scriptPath, "script file, or - for standard input (each line runs as it arrives)")
        ->required();
    runCommand->add_option("--dt", dt, "seconds of game time per frame")
        ->capture_default_str()
        ->check(CLI::Range(1e-4, 1.0));
    runCommand->add_option("--seed", seed, "seed of the random numbers")->capture_default_str();
    runCommand->add_option("--os", run.os, "the operating-system description the game sees");
    addStart(*runCommand, runStart, "first scene (default: the first of the scene list)");
    runCommand->add_flag("--render", render, "draw offscreen so that screenshot works");
    runCommand->add_flag("--keep-going", keepGoing, "go on after a command fails (the run still exits 1)");
    std::string coverageOut;
    runCommand->add_option("--coverage-out", coverageOut, "write the scenes and options the run reached (JSON)");

    std::string lintContent;
    LintOptions lintOptions;
    auto* lintCommand = app.add_subcommand("lint", "check the story content and report every problem");
    lintCommand->add_option("--content", lintContent, "content folder")->required();
    lintCommand->add_flag("--partial", lintOptions.partial,
                          "a story in progress: absent catalogue chapters are one summary warning "
                          "(on by itself when the index lists under a quarter of them)");

    std::string graphContent, graphOut, graphFilter;
    auto* graphCommand = app.add_subcommand("graph", "draw the story's flow as Graphviz DOT or SVG");
    graphCommand->add_option("--content", graphContent, "content folder")->required();
    graphCommand->add_option("-o,--output", graphOut, "FILE.dot or FILE.svg (default: DOT on standard output)");
    graphCommand->add_option("--only", graphFilter, "one chapter (chapter:ID) or route (route:ID or route:NAME)");
    std::string graphCoverage;
    graphCommand->add_option("--coverage", graphCoverage,
                             "colour by what story tests reached (novel test --coverage FILE.json)");

    StoryTestOptions testOptions;
    std::string testContent;
    std::vector<std::string> testPaths;
    auto* testCommand = app.add_subcommand("test", "run the story's test scripts (*.novel-test), several at once");
    testCommand->add_option("--content", testContent, "content folder")->required();
    testCommand->add_option("PATHS", testPaths, "test scripts or folders of them (default: CONTENT/tests)");
    testCommand->add_option("--jobs", testOptions.jobs, "tests run at once (default: one per processor)")
        ->check(CLI::Range(1, 256));
    testCommand->add_option("--coverage", testOptions.coverageFile, "write story coverage: FILE.json or FILE.html");
    testCommand->add_option("--junit", testOptions.junitFile, "write a JUnit XML report: FILE.xml");
    testCommand
        ->add_option("--timeout", testOptions.timeoutSeconds, "seconds a test may run before it fails (default: 300)")
        ->check(CLI::PositiveNumber);

    std::string helpTopic;
    auto* helpCommand = app.add_subcommand("help", "show the options of every command, or of one");
    helpCommand->add_option("COMMAND", helpTopic, "play, run, lint, graph, test or help");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help shows every command with its options, not only their names.
        if (e.get_exit_code() == int(CLI::ExitCodes::Success) && dynamic_cast<const CLI::CallForHelp*>(&e) &&
            !app.got_subcommand(playCommand) && !app.got_subcommand(runCommand) && !app.got_subcommand(lintCommand) &&
            !app.got_subcommand(graphCommand) && !app.got_subcommand(testCommand) && !app.got_subcommand(helpCommand)) {
            std::cout << app.help("", CLI::AppFormatMode::All);
            return 0;
        }
        int status = app.exit(e);
        return status == 0 ? 0 : 2;
    }

    if (*helpCommand) {
        if (helpTopic.empty()) {
            app.clear(); // the whole program's help, not the help command's own
            std::cout << app.help("", CLI::AppFormatMode::All);
            return 0;
        }
        for (auto* command : {playCommand, runCommand, lintCommand, graphCommand, testCommand, helpCommand})
            if (command->get_name() == helpTopic) {
                std::cout << command->help();
                return 0;
            }
        return fail("no command named '" + helpTopic + "' (play, run, lint, graph, test, help)");
    }

    if (*runCommand) {
        auto options = hostOptions(run);
        if (!options.ok())
            return fail(options.error().what);
        options->seed = seed;
        std::string source;
        if (scriptPath != "-") {
            auto text = engine::readWholeFile(scriptPath);
            if (!text)
                return fail("cannot read script " + scriptPath);
            source = std::move(*text);
        }
        std::vector<ScriptCommand> commands;
        if (scriptPath != "-") {
            auto parsed = parseScript(source);
            if (auto* bad = std::get_if<ScriptError>(&parsed))
                return fail(scriptPath + ":" + std::to_string(bad->line) + ": " + bad->message);
            commands = std::move(std::get<std::vector<ScriptCommand>>(parsed));
        }
        GameHost host(*options);
        auto backend = makeHeadlessBackend(host.engine(), render);
        if (backend)
            backend->setPictureNamesShown(options->showPictureIds);
        host.engine().setBackend(backend.get());
        HeadlessRunner runner(host, std::cout, {dt, runStart, keepGoing, coverageOut});
        if (auto locked = host.openStore()) {
            std::cerr << "novel: " << *locked << '\n';
            host.engine().setBackend(nullptr);
            return 1;
        }
        int status = scriptPath == "-" ? runner.runLines(std::cin, std::cerr, "<stdin>") : runner.run(commands);
        host.shutDown();
        host.engine().setBackend(nullptr);
        return status;
    }
    if (*testCommand) {
        testOptions.content = testContent;
        for (const auto& path : testPaths)
            testOptions.paths.emplace_back(path);
        std::error_code error;
        testOptions.program = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error)
            return fail("cannot find the novel program to run the tests with");
        return runStoryTests(testOptions, std::cout, std::cerr);
    }
    if (*lintCommand)
        return runLint(lintContent, std::cout, LintTables::game(), lintOptions);
    if (*graphCommand)
        return runGraph(graphContent, graphOut, graphFilter, std::cout, std::cerr, graphCoverage);

    auto options = hostOptions(play);
    if (!options.ok())
        return fail(options.error().what);
    if (inTerminal)
        return playInTerminal(*options, playStart, TerminalChoice {!noTyping, sound});
    return playInWindow(*options, fullscreen, playStart, TerminalChoice {!noTyping, sound});
}

} // namespace novel
