// The window's frame loop.
//
//   WindowHost::run     open the window (or fall back to headless), boot, loop, quit
//   nextWait            how long to wait for input before the next frame
//   screenshotPath      where F12 writes
#include "app/window_host.h"

#include "app/headless_runner.h"
#include "engine/audio/audio_device.h"
#include "engine/core/debug_log.h"
#include "engine/platform/speech.h"
#include "engine/render/headless/headless_backend.h"
#include "engine/render/sdl/window.h"
#include "engine/ui/event_system.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>

namespace novel {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kMaxFrameSeconds = 0.1;
// While nothing changes on screen the game still steps this often, for its timers.
constexpr int kIdleStepMs = 60;
// Something that changes every few frames (a line printing) keeps the full rate; the
// slow step starts once nothing changed and no input came for this long.
constexpr double kSettleSeconds = 0.5;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto s = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

std::filesystem::path screenshotPath(const HostOptions& options)
{
    std::filesystem::path folder = options.data ? *options.data : std::filesystem::current_path();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", std::localtime(&now));
    std::filesystem::path file = folder / (std::string("Screenshot_") + stamp + ".png");
    for (int n = 2; std::filesystem::exists(file, ignored); ++n)
        file = folder / (std::string("Screenshot_") + stamp + "_" + std::to_string(n) + ".png");
    return file;
}

// The stub behaviour where there is no display: the first scene, headless, for a second.
int runWithoutWindow(const HostOptions& options)
{
    GameHost host(options);
    engine::HeadlessBackend backend;
    host.engine().setBackend(&backend);
    HeadlessRunner runner(host, std::cout, {});
    ScriptCommand second;
    second.verb = ScriptVerb::Wait;
    second.number = 1;
    int status = runner.run({second});
    host.engine().setBackend(nullptr);
    return status;
}

} // namespace

std::optional<WindowMeasure> windowMeasureFromEnvironment()
{
    const char* value = std::getenv("NOVEL_WINDOW_MEASURE");
    if (!value || !*value)
        return std::nullopt;
    std::string text = value;
    WindowMeasure measure;
    auto colon = text.find(':');
    if (colon != std::string::npos)
        measure.startScene = text.substr(colon + 1);
    char* end = nullptr;
    std::string number = text.substr(0, colon);
    measure.seconds = std::strtod(number.c_str(), &end);
    if (end == number.c_str() || *end || measure.seconds < 0)
        return std::nullopt;
    return measure;
}

WindowHost::WindowHost(HostOptions options, bool fullscreen, std::optional<WindowMeasure> measure)
    : m_options(std::move(options))
    , m_fullscreen(fullscreen)
    , m_measure(std::move(measure))
{
}

int WindowHost::run()
{
    Clock::time_point launched = Clock::now();
    std::string error;
    auto window = engine::Window::open({"Novel", m_options.width, m_options.height, m_fullscreen}, error);
    if (!window) {
        std::cerr << "novel: no display to open a window on (" << error << "); running the first scene headless\n";
        return runWithoutWindow(m_options);
    }
    int logSink = engine::DebugLog::addSink([](std::string_view line) { std::cerr << line << '\n'; });
    engine::AudioDevice::open();
    int status = 0;
    {
        GameHost game(m_options);
        engine::Engine& e = game.engine();
        engine::Vec2 size = window->size();
        e.setScreenSize(int(size.x), int(size.y));
        e.setBackend(&window->backend());
        e.setFullscreen(m_fullscreen);
        engine::Speech::useSystemVoice();

        std::string first = m_measure && !m_measure->startScene.empty() ? m_measure->startScene : game.firstScene();
        if (!game.start(first)) {
            std::cerr << "novel: no scene named '" << first << "'\n";
            status = 2;
        }
        const auto period = std::chrono::duration<double>(1.0 / window->refreshRate());
        Clock::time_point lastFrame = Clock::now(), frameStart = lastFrame;
        std::optional<double> firstShownMs;
        // The second half of a measuring run shows the settled screen.
        struct Mark {
            double wall, cpu;
            long presented;
        };
        std::optional<Mark> halfway;
        Mark started {seconds(Clock::now() - launched), cpuSeconds(), 0};
        long stepped = 0;
        Clock::time_point lastActivity = Clock::now();
        while (status == 0) {
            // A changing screen runs at the display's rate (should vsync not wait); an
            // unchanging or hidden one waits for input, stepping now and then for the
            // game's timers.
            int waitMs = kIdleStepMs;
            if (window->shown() && seconds(Clock::now() - lastActivity) < kSettleSeconds) {
                double left = seconds(frameStart + std::chrono::duration_cast<Clock::duration>(period) - Clock::now());
                waitMs = left > 0.001 ? int(left * 1000) : 0;
            }
            engine::WindowEvents events = window->pump(e, waitMs);
            if (events.closeRequested) {
                e.quit();
                break;
            }
            frameStart = Clock::now();
            double dt = std::min(seconds(frameStart - lastFrame), kMaxFrameSeconds);
            lastFrame = frameStart;
            e.step(dt);
            ++stepped;
            if (!firstShownMs && window->backend().presentedFrames() > 0)
                firstShownMs = seconds(Clock::now() - launched) * 1000;
            if (events.screenshotRequested) {
                auto file = screenshotPath(m_options);
                if (window->backend().screenshot(file))
                    engine::DebugLog::log("Screenshot saved: " + file.string());
            }
            if (e.quitRequested())
                break;
            window->setTextInput(e.ui().focus() != nullptr);
            window->setFullscreen(e.fullscreen());
            if (window->backend().presentedLastFrame() || events.any)
                lastActivity = Clock::now();
            if (m_measure) {
                double wall = seconds(Clock::now() - launched);
                if (!halfway && wall >= m_measure->seconds / 2)
                    halfway = Mark {wall, cpuSeconds(), window->backend().presentedFrames()};
                if (firstShownMs && wall >= m_measure->seconds)
                    break;
            }
        }
        if (m_measure) {
            double wall = seconds(Clock::now() - launched), cpu = cpuSeconds();
            std::fprintf(stderr, "window: renderer %s; first frame shown %.1f ms after start; %ld frames stepped, %ld presented",
                         window->rendererName(), firstShownMs.value_or(-1), stepped, window->backend().presentedFrames());
            auto report = [&](const char* what, Mark from, Mark to) {
                long frames = to.presented - from.presented;
                std::fprintf(stderr, "; %s: CPU %.3f s over %.2f s (%.2f%% of a core), %ld frames presented (%.2f ms CPU each)",
                             what, to.cpu - from.cpu, to.wall - from.wall, 100 * (to.cpu - from.cpu) / (to.wall - from.wall),
                             frames, frames > 0 ? 1000 * (to.cpu - from.cpu) / double(frames) : 0.0);
            };
            Mark ended {wall, cpu, window->backend().presentedFrames()};
            if (halfway && wall > halfway->wall && halfway->wall > started.wall) {
                report("first half", started, *halfway);
                report("second half", *halfway, ended);
            }
            std::fprintf(stderr, "\n");
        }
        e.setBackend(nullptr);
        engine::Speech::shutdown();
    }
    engine::AudioDevice::close();
    engine::DebugLog::removeSink(logSink);
    return status;
}

} // namespace novel
