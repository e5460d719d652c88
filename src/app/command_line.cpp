#include "app/command_line.h"

#include "app/game_host.h"
#include "app/graph.h"
#include "app/lint.h"
#include "app/headless_runner.h"
#include "app/play_window.h"
#include "app/terminal_front_end.h"
#include "app/script.h"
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
    return a.ec == std::errc() && a.ptr == text.data() + x && b.ec == std::errc() && b.ptr == text.data() + text.size()
        && width >= 16 && height >= 16 && width <= 16384 && height <= 16384;
}

struct CommonOptions {
    std::string content;
    std::string data;
    std::string size = "1280x720";
    std::string service;
    std::string os;
};

void addCommon(CLI::App& app, CommonOptions& o)
{
    app.add_option("--content", o.content, "content folder (default: the one the build generated)");
    app.add_option("--data", o.data, "folder of the preference store (default: $XDG_DATA_HOME/novel)");
    app.add_option("--size", o.size, "view size WxH")->capture_default_str();
    app.add_option("--service", o.service, "base address of the account service");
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
        return engine::fail(engine::Error {"content folder " + h.content.string()
                                               + " has no Resources folder (build the demo content, or pass --content DIR)",
                                           "--content"});
    }
    h.data = o.data.empty() ? engine::defaultDataFolder(gameFolderName) : std::filesystem::path(o.data);
    if (!parseSize(o.size, h.width, h.height)) {
        return engine::fail(engine::Error {"--size '" + o.size + "' is not WIDTHxHEIGHT (for example 1280x720)", "--size"});
    }
    if (!o.service.empty())
        h.serviceUrl = o.service;
    if (!o.os.empty())
        h.operatingSystem = o.os;
    return h;
}

}

int runCommandLine(int argc, char** argv)
{
    CLI::App app {"A visual-novel game: play it in a window, or headless from a script."};
    app.require_subcommand(0, 1);

    CommonOptions play;
    bool fullscreen = false;
    auto* playCommand = app.add_subcommand("play", "play in a window (the default)");
    addCommon(*playCommand, play);
    playCommand->add_flag("--fullscreen", fullscreen, "fill the screen");
    bool inTerminal = false, noTyping = false, sound = false;
    playCommand->add_flag("--text", inTerminal, "play in the terminal, as text (also when no display can be opened)");
    playCommand->add_flag("--no-typing", noTyping, "in the terminal, show each line at once");
    playCommand->add_flag("--sound", sound, "in the terminal, play the music and sounds too");

    CommonOptions run;
    bool headless = false, render = false;
    std::string scriptPath, start;
    double dt = 1.0 / 60.0;
    std::uint64_t seed = 1;
    auto* runCommand = app.add_subcommand("run", "play a script headless and print JSON-line events");
    addCommon(*runCommand, run);
    runCommand->add_flag("--headless", headless, "run without a window (required)")->required();
    runCommand->add_option("--script", scriptPath, "script file, or - for standard input")->required();
    runCommand->add_option("--dt", dt, "seconds of game time per frame")->capture_default_str()->check(CLI::Range(1e-4, 1.0));
    runCommand->add_option("--seed", seed, "seed of the random numbers")->capture_default_str();
    runCommand->add_option("--os", run.os, "the operating-system description the game sees");
    runCommand->add_option("--start", start, "first scene (default: the first of the scene list)");
    runCommand->add_flag("--render", render, "draw offscreen so that screenshot works");

    std::string lintContent;
    auto* lintCommand = app.add_subcommand("lint", "check the story content and report every problem");
    lintCommand->add_option("--content", lintContent, "content folder")->required();

    std::string graphContent, graphOut, graphFilter;
    auto* graphCommand = app.add_subcommand("graph", "draw the story's flow as Graphviz DOT or SVG");
    graphCommand->add_option("--content", graphContent, "content folder")->required();
    graphCommand->add_option("-o,--output", graphOut, "FILE.dot or FILE.svg (default: DOT on standard output)");
    graphCommand->add_option("--only", graphFilter, "one chapter (chapter:ID) or route (route:ID)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int status = app.exit(e);
        return status == 0 ? 0 : 2;
    }

    if (*runCommand) {
        auto options = hostOptions(run);
        if (!options.ok())
            return fail(options.error().what);
        options->seed = seed;
        std::string source;
        if (scriptPath == "-") {
            std::ostringstream in;
            in << std::cin.rdbuf();
            source = in.str();
        } else if (auto text = engine::readWholeFile(scriptPath)) {
            source = std::move(*text);
        } else {
            return fail("cannot read script " + scriptPath);
        }
        auto parsed = parseScript(source);
        if (auto* bad = std::get_if<ScriptError>(&parsed))
            return fail((scriptPath == "-" ? std::string("<stdin>") : scriptPath) + ":" + std::to_string(bad->line) + ": " + bad->message);
        GameHost host(*options);
        auto backend = makeHeadlessBackend(host.engine(), render);
        host.engine().setBackend(backend.get());
        HeadlessRunner runner(host, std::cout, {dt, start});
        if (auto locked = host.openStore()) {
            std::cerr << "novel: " << *locked << '\n';
            host.engine().setBackend(nullptr);
            return 1;
        }
        int status = runner.run(std::get<std::vector<ScriptCommand>>(parsed));
        host.shutDown();
        host.engine().setBackend(nullptr);
        return status;
    }
    if (*lintCommand)
        return runLint(lintContent, std::cout);
    if (*graphCommand)
        return runGraph(graphContent, graphOut, graphFilter, std::cout, std::cerr);

    auto options = hostOptions(play);
    if (!options.ok())
        return fail(options.error().what);
    if (inTerminal)
        return playInTerminal(*options, "", TerminalChoice {!noTyping, sound});
    return playInWindow(*options, fullscreen, TerminalChoice {!noTyping, sound});
}

} // namespace novel
