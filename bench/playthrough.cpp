// The whole game played headless, from the main menu through every route, chapter and
// ending of the demo content: scenes shown per second and the peak resident size.
//
// Index:
//   Recorder            drives a HeadlessRunner as an impatient reader would (a tap a
//                       frame, waits out the screen fades, takes the options in turn) and
//                       keeps every script line it ran
//   recordPlaythrough   the walk through the menus: the prologue, then for each route its
//                       first chapter, its three chapter lists and its secret ending,
//                       playing every chapter not reached yet; then quit
//   playthrough         replays the recorded script on a fresh game and counts the scenes
//   paintedPlaythrough  the same with every frame's changed part painted offscreen, for
//                       the memory that decoded pictures and their textures take
//   windowRead          its first 240 scenes in a real window, for the same
//
// A tap a frame is the fastest way through: the tap area counts a line showing fewer
// than two characters as not started, so each tap shows the next scene at once, where
// fast forward would type every line out and then wait 0.1 s.
//
// The script is recorded once per frame step and replayed as it stands, so what is timed
// is exactly what `novel run --headless --script` plays. Pass
// --playthrough_script=FILE to also write it out (its first lines say how to run it).
// Run from the build folder's bin/ so the demo content is found, or pass
// --playthrough_content=DIR.
#include "app/game_host.h"
#include "app/headless_runner.h"
#include "app/play_window.h"
#include "app/script.h"
#include "core/chapter_catalogue.h"
#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/event_stream.h"
#include "engine/prefs/prefs.h"
#include "engine/render/picture_memory.h"
#include "engine/render/render_backend.h"
#include "engine/render/sdl/offscreen_backend.h"
#include "engine/render/sdl/window.h"
#include "kit/menu_back_button.h"
#include "menus/chapter_list_tables.h"
#include "menus/story_menu_tables.h"
#include "play/game_play_controller.h"
#include "state/name.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::filesystem::path g_content;
std::string g_scriptOut;

// Fixed steps the playthrough is recorded and replayed with. 1/60 s is the runner's
// default; a quarter second lets the screen fades (0.6 s) and the splash pass in a few
// frames while a tap still shows one scene a frame.
constexpr double kFrameSteps[] = {1.0 / 60.0, 0.25};

// A visit of the play screen that has not come back to a menu after this many commands
// is stuck; the recording stops rather than spin.
constexpr long kMaxCommandsPerVisit = 200000;

double peakResidentMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // KiB on Linux
}

// Discards what the runner prints (only the painted run, which prints nothing, uses it).
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Paints every frame's changed part offscreen, as a window would, without a display.
class PaintingBackend final : public engine::RenderBackend {
public:
    void render(engine::Engine& engine) override
    {
        m_offscreen.render(engine);
        m_offscreen.paint();
    }
    bool screenshot(const std::filesystem::path& file) override { return m_offscreen.screenshot(file); }

private:
    engine::OffscreenBackend m_offscreen;
};

// A fresh game on its own store, as a new process of `novel run` would see it.
struct Session {
    explicit Session(double dt, std::ostream& out, std::optional<std::filesystem::path> data = std::nullopt,
                     bool paint = false, bool printEvents = false)
    {
        novel::Name::forget();
        novel::MenuBackButton::reset();
        novel::HostOptions options;
        options.content = g_content;
        options.data = std::move(data);
        host = std::make_unique<novel::GameHost>(options);
        if (paint)
            backend = std::make_unique<PaintingBackend>();
        else
            backend = novel::makeHeadlessBackend(host->engine(), false);
        host->engine().setBackend(backend.get());
        // In process nothing reads the event lines (but the recorder, for refusals),
        // so none are formatted; the run through `novel run` measures them.
        novel::RunnerOptions runnerOptions;
        runnerOptions.dt = dt;
        runnerOptions.printEvents = printEvents;
        runner = std::make_unique<novel::HeadlessRunner>(*host, out, runnerOptions);
        if (auto opened = host->openStore(); !opened)
            throw std::runtime_error(opened.error().describe());
    }
    ~Session()
    {
        runner.reset();
        host->engine().setBackend(nullptr);
        host.reset();
    }
    engine::Engine& engine() { return host->engine(); }

    std::unique_ptr<novel::GameHost> host;
    std::unique_ptr<engine::RenderBackend> backend;
    std::unique_ptr<novel::HeadlessRunner> runner;
};

// Counts what the play screen shows: every scene it shows saves its position, every line
// it starts is an event. Lines are counted only while recording: a listener for events
// has the game build every event, which a game that nobody watches never does.
struct SceneCounter {
    enum class Lines { Counted, NotCounted };
    SceneCounter(engine::Engine& e, Lines countLines)
    {
        prefs = engine::Prefs::addWriteListener([this, &e](std::string_view key, const engine::PrefValue&) {
            if (key == "SavedSceneId" && e.sceneName() == "Game_Play")
                ++scenes;
        });
        if (countLines == Lines::Counted)
            events = engine::EventStream::addListener([this](const nlohmann::ordered_json& event) {
                if (event.value("event", "") == "line")
                    ++lines;
            });
    }
    ~SceneCounter()
    {
        engine::Prefs::removeWriteListener(prefs);
        if (events)
            engine::EventStream::removeListener(events);
    }
    long scenes = 0, lines = 0;
    int prefs = 0, events = 0;
};

std::vector<novel::ScriptCommand> parseLines(const std::vector<std::string>& lines)
{
    std::string source;
    for (const auto& line : lines)
        source += line + '\n';
    auto parsed = novel::parseScript(source);
    if (auto* error = std::get_if<novel::ScriptError>(&parsed)) {
        std::fprintf(stderr, "playthrough: recorded line %d does not parse: %s\n", error->line, error->message.c_str());
        std::exit(1);
    }
    return std::get<std::vector<novel::ScriptCommand>>(parsed);
}

class Recorder {
public:
    explicit Recorder(double dt) : m_session(dt, m_out, std::nullopt, false, true) {}

    std::vector<std::string> record();

    engine::Engine& engine() { return m_session.engine(); }
    const std::set<int>& chaptersPlayed() const { return m_chapters; }
    const std::vector<std::string>& problems() const { return m_problems; }

private:
    // Runs one line; false when the runner refused it.
    bool run(const std::string& line);
    bool click(const std::string& name) { return run("click " + name); }
    const std::string& scene() { return m_session.engine().sceneName(); }
    engine::Object* shown(const std::string& name) { return m_session.engine().findObject(name); }
    bool played(int chapterId) const { return m_chapters.contains(chapterId); }

    struct Hop {
        std::string scene;
        std::string button; // leads to the next hop's scene
    };
    bool goTo(const std::vector<Hop>& path);
    std::vector<Hop> pathTo(const novel::StoryMenuRow& route, std::string_view list = {});
    // Plays from the current screen until a menu shows again.
    void playUntilMenu();
    void startAndPlay(const std::vector<Hop>& path, const std::string& button, int chapterId);

    std::ostringstream m_out;
    Session m_session;
    std::vector<std::string> m_lines;
    std::set<int> m_chapters;
    std::vector<std::string> m_problems;
    long m_choices = 0;
};

bool Recorder::run(const std::string& line)
{
    m_lines.push_back(line);
    auto parsed = parseLines({line});
    m_out.str("");
    for (const auto& command : parsed)
        m_session.runner->execute(command);
    return m_out.str().find("\"event\":\"refused\"") == std::string::npos;
}

std::vector<Recorder::Hop> Recorder::pathTo(const novel::StoryMenuRow& route, std::string_view list)
{
    std::string card = "on" + std::string(route.route) + "Click";
    std::vector<Hop> path {{"Main_Menu", "onStartGameClick"},
                           {"Main_Season", "onCharacterClick"},
                           {"Main_CharacterChoose", card},
                           {std::string(route.storyScene), ""}};
    if (list.empty())
        return path;
    if (list == route.mainListScene)
        path.back().button = "OnClickMainStoryOpen";
    else if (list == route.povListScene)
        path.back().button = "OnClickHisPOVOpen";
    else
        path.back().button = "OnClickEpilogueOpen";
    path.push_back({std::string(list), ""});
    return path;
}

bool Recorder::goTo(const std::vector<Hop>& path)
{
    for (int guard = 0; guard < 40; ++guard) {
        if (scene() == path.back().scene)
            return true;
        bool moved = false;
        for (const auto& hop : path)
            if (hop.scene == scene()) {
                moved = click(hop.button);
                break;
            }
        if (!moved && !click("onBackClick")) {
            m_problems.push_back("cannot leave " + scene() + " for " + path.back().scene);
            return false;
        }
    }
    m_problems.push_back("no way from " + scene() + " to " + path.back().scene);
    return false;
}

void Recorder::playUntilMenu()
{
    for (long n = 0; n < kMaxCommandsPerVisit; ++n) {
        const std::string& now = scene();
        if (now == "Game_Play") {
            if (auto* o = shown("Game_PlayController"))
                if (auto* play = o->getComponent<novel::Game_PlayController>())
                    if (play->CurrentChapter && play->CurrentChapter->chapterId > 0)
                        m_chapters.insert(play->CurrentChapter->chapterId);
            int options = 0;
            while (shown("Option" + std::to_string(options + 1)))
                ++options;
            if (options > 0) {
                // The options in turn, so the stories take different branches.
                click("Option" + std::to_string(1 + m_choices++ % options));
            } else if (shown("fadeCoverPanel")) {
                run("frames 1"); // the cover keeps taps off while the screen fades
            } else if (!click("ScreenTapTrigger")) {
                run("frames 1");
            }
        } else if (now == "Game_Play_Ending" || now == "Game_Play_ComingSoon") {
            if (!click("OnSrceenTap"))
                run("frames 1");
        } else {
            return;
        }
    }
    m_problems.push_back("play did not come back to a menu (stuck in " + scene() + ")");
}

void Recorder::startAndPlay(const std::vector<Hop>& path, const std::string& button, int chapterId)
{
    if (played(chapterId) || !goTo(path))
        return;
    // A screen shows some of its buttons only once it has started, a frame after the switch.
    if (!click(button) && !(run("frames 1") && click(button))) {
        m_problems.push_back(path.back().scene + ": " + button + " (chapter " + std::to_string(chapterId) +
                             ") refused");
        return;
    }
    playUntilMenu();
    if (!played(chapterId) && scene() != "Game_Play_ComingSoon")
        m_chapters.insert(chapterId); // a locked chapter shows only the coming-soon screen
}

std::vector<std::string> Recorder::record()
{
    // A returning reader with a name who has seen the intro movie: the splash leads to
    // the main menu.
    for (const char* line : {"set firstName text Aki", "set lastName text Mori", "set movieHasPlayed int 1"})
        run(line);
    if (!m_session.host->start(m_session.host->firstScene())) {
        m_problems.push_back("the first scene does not start");
        return m_lines;
    }
    for (int n = 0; n < 10000 && scene() != "Main_Menu"; ++n)
        run("frames 1");

    // The prologue, from the season screen.
    if (goTo({{"Main_Menu", "onStartGameClick"}, {"Main_Season", ""}}) && click("onStartGameClick"))
        playUntilMenu();

    for (const auto& route : novel::kStoryMenus) {
        if (!goTo(pathTo(route)))
            continue;
        if (route.firstChapterId > 0 && shown("OnClickMainChapter1"))
            startAndPlay(pathTo(route), "OnClickMainChapter1", route.firstChapterId);
        const std::pair<novel::StoryButtonState, std::string_view> lists[] = {
            {route.mainStory, route.mainListScene},
            {route.hisPov, route.povListScene},
            {route.epilogue, route.epilogueListScene}};
        for (const auto& [state, listScene] : lists) {
            if (state != novel::StoryButtonState::Shown)
                continue;
            const novel::ChapterListRow* list = novel::findChapterList(listScene);
            if (!list)
                continue;
            for (const auto& button : list->buttons)
                startAndPlay(pathTo(route, listScene), std::string(button.handler), button.chapterId);
        }
        if (route.secret == novel::StoryButtonState::Shown && route.secretChapterId > 0)
            startAndPlay(pathTo(route), "OnClickSecretPlay", route.secretChapterId);
    }
    if (goTo({{"Main_Menu", ""}}))
        click("onQuitClick");
    return m_lines;
}

struct Recording {
    std::vector<std::string> lines;
    std::vector<novel::ScriptCommand> commands;
    long scenes = 0;
    long shownLines = 0;
    std::size_t chapters = 0;
};

// A program copied away from the build finds no demo content, and a run over nothing
// would still print a time.
constexpr const char* kNoScenes = "the recording showed no scene: no demo content found (give --playthrough_content)";

const Recording& recording(double dt)
{
    static std::map<double, Recording> recorded;
    if (auto found = recorded.find(dt); found != recorded.end())
        return found->second;
    Recording r;
    {
        Recorder recorder(dt);
        SceneCounter counter(recorder.engine(), SceneCounter::Lines::Counted);
        r.lines = recorder.record();
        r.scenes = counter.scenes;
        r.shownLines = counter.lines;
        r.chapters = recorder.chaptersPlayed().size();
        for (const auto& problem : recorder.problems())
            std::fprintf(stderr, "playthrough: %s\n", problem.c_str());
        // Every released chapter must have been on screen, or the walk missed a way in.
        for (const auto& row : novel::kChapterCatalogue)
            if (!recorder.chaptersPlayed().contains(row.chapterId))
                std::fprintf(stderr, "playthrough: released chapter %d was never played\n", row.chapterId);
    }
    r.commands = parseLines(r.lines);
    if (!g_scriptOut.empty() && dt == kFrameSteps[1]) {
        std::ofstream out(g_scriptOut);
        out << "# The whole demo game from the main menu, recorded by bench_playthrough.\n"
            << "# novel run --headless --content DIR --data EMPTY_DIR --dt " << dt << " --script THIS_FILE\n"
            << "# " << r.chapters << " chapters, " << r.scenes << " scenes.\n";
        for (const auto& line : r.lines)
            out << line << '\n';
    }
    return recorded.emplace(dt, std::move(r)).first->second;
}

void playthrough(benchmark::State& state)
{
    const double dt = kFrameSteps[state.range(0)];
    const bool storeFile = state.range(1) != 0;
    const Recording& script = recording(dt);
    if (script.scenes == 0)
        return state.SkipWithError(kNoScenes);
    long scenes = 0, frames = 0;
    NullBuffer discard;
    std::ostream out(&discard);
    auto data = std::filesystem::temp_directory_path() / ("novel-playthrough-" + std::to_string(::getpid()));
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        Session session(dt, out, storeFile ? std::optional(data) : std::nullopt);
        SceneCounter counter(session.engine(), SceneCounter::Lines::NotCounted);
        session.runner->run(script.commands);
        scenes += counter.scenes;
        frames += long(session.engine().clock().frame());
    }
    std::filesystem::remove_all(data);
    if (scenes != script.scenes * long(state.iterations()))
        state.SkipWithError("the replay showed other scenes than the recording");
    state.counters["scenes"] = double(script.scenes);
    state.counters["chapters"] = double(script.chapters);
    state.counters["frames"] = double(frames) / double(state.iterations());
    state.counters["lines"] = double(script.shownLines);
    state.counters["scenes_per_s"] = benchmark::Counter(double(scenes), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}
// Args: frame step (0: 1/60 s, 1: 0.25 s), store (0: memory, 1: a file as `novel run` uses).
BENCHMARK(playthrough)
    ->ArgNames({"dt", "file"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The quick step's script with every frame painted at 1280x720: the picture memory
// budget holds however many pictures the game shows.
void paintedPlaythrough(benchmark::State& state)
{
    const double dt = kFrameSteps[1];
    const Recording& script = recording(dt);
    if (script.scenes == 0)
        return state.SkipWithError(kNoScenes);
    NullBuffer discard;
    std::ostream out(&discard);
    engine::PictureMemory::resetPeak();
    long scenes = 0;
    for (auto _ : state) {
        Session session(dt, out, std::nullopt, true);
        SceneCounter counter(session.engine(), SceneCounter::Lines::NotCounted);
        session.runner->run(script.commands);
        scenes += counter.scenes;
    }
    state.counters["scenes_per_s"] = benchmark::Counter(double(scenes), benchmark::Counter::kIsRate);
    state.counters["picture_memory_peak_MiB"] = double(engine::PictureMemory::peak()) / (1 << 20);
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}
BENCHMARK(paintedPlaythrough)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The window: every frame painted and presented, its events taken in as the window's
// loop would; once the read has shown its scenes, the game is asked to quit.
class WindowReadBackend final : public engine::RenderBackend {
public:
    WindowReadBackend(engine::Window& window, const long& scenes, long limit)
        : m_window(window), m_scenes(scenes), m_limit(limit)
    {
    }
    void render(engine::Engine& engine) override
    {
        m_window.pump(engine, 0);
        m_window.backend().render(engine);
        if (m_scenes >= m_limit && !engine.quitRequested())
            engine.quit();
    }
    bool screenshot(const std::filesystem::path& file) override { return m_window.backend().screenshot(file); }

private:
    engine::Window& m_window;
    const long& m_scenes;
    long m_limit;
};

// The first 240 scenes of the quick step's script read in a real window (give it a
// display: xvfb-run), for the memory a long read in the window holds. The peak is also
// taken after the first 60 scenes. Args: the window's width and height, and whether the
// sound output is open (as the game opens it after the first frame: with
// SDL_AUDIODRIVER=dummy it takes the mixed sound and plays it nowhere), so that every
// clip played is decoded and mixed as for a player.
void windowRead(benchmark::State& state)
{
    constexpr long kScenes = 240, kEarly = 60;
    const Recording& script = recording(kFrameSteps[1]);
    if (script.scenes < kScenes)
        return state.SkipWithError(kNoScenes);
    if (!std::getenv("DISPLAY"))
        return state.SkipWithError("no DISPLAY: run it under xvfb-run");
    NullBuffer discard;
    std::ostream out(&discard);
    engine::PictureMemory::resetPeak();
    long scenes = 0;
    double earlyPeak = 0;
    std::string renderer;
    for (auto _ : state) {
        const int width = int(state.range(0)), height = int(state.range(1));
        auto opened = engine::Window::open({"window read", width, height, false});
        if (!opened.ok())
            return state.SkipWithError(opened.error().what.c_str());
        auto window = std::move(opened).value();
        renderer = window->rendererName();
        const bool sound = state.range(2) != 0;
        if (sound && !engine::AudioDevice::open())
            return state.SkipWithError("no sound output (try SDL_AUDIODRIVER=dummy)");
        Session session(kFrameSteps[1], out);
        // The view is the window's, as the window's own loop sets it.
        session.engine().setScreenSize(int(window->size().x), int(window->size().y));
        SceneCounter counter(session.engine(), SceneCounter::Lines::NotCounted);
        WindowReadBackend backend(*window, counter.scenes, kScenes);
        session.engine().setBackend(&backend);
        int early = engine::Prefs::addWriteListener([&](std::string_view key, const engine::PrefValue&) {
            if (key == "SavedSceneId" && counter.scenes == kEarly && earlyPeak == 0)
                earlyPeak = peakResidentMiB();
        });
        session.runner->run(script.commands);
        engine::Prefs::removeWriteListener(early);
        session.engine().setBackend(nullptr);
        scenes += counter.scenes;
        if (sound)
            engine::AudioDevice::close();
    }
    state.SetLabel(renderer + " renderer");
    state.counters["scenes"] = double(scenes) / double(state.iterations());
    state.counters["picture_memory_peak_MiB"] = double(engine::PictureMemory::peak()) / (1 << 20);
    state.counters["peak_rss_MiB_after_60"] = earlyPeak;
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}
BENCHMARK(windowRead)
    ->ArgNames({"w", "h", "sound"})
    ->Args({1280, 720, 0})
    ->Args({1920, 1080, 0})
    ->Args({1280, 720, 1})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// Our own flags, taken out before the benchmark library reads the rest.
void takeOwnFlags(int& argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.starts_with("--playthrough_script="))
            g_scriptOut = std::string(arg.substr(std::strlen("--playthrough_script=")));
        else if (arg.starts_with("--playthrough_content="))
            g_content = std::string(arg.substr(std::strlen("--playthrough_content=")));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
}

} // namespace

int main(int argc, char** argv)
{
    g_content = novel::defaultContentFolder();
    takeOwnFlags(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
