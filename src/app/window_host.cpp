// The window's frame loop.
//
//   WindowHost::run     open the window (or fall back to the terminal), boot, loop, quit
//                       (a measuring run is timed by WindowMeter, window_meter.h)
//   nextWait            how long to wait for input before the next frame
//   screenshotPath      where F12 writes
#include "app/window_host.h"

#include "app/live_reload.h"
#include "app/window_meter.h"
#include "engine/audio/audio_device.h"
#include "engine/core/debug_log.h"
#include "engine/platform/speech.h"
#include "engine/platform/window_library.h"
#include "engine/render/headless/headless_backend.h"
#include "engine/render/picture.h"
#include "engine/render/sdl/window.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"

#include <chrono>
#include <ctime>
#include <iostream>
#include <thread>
#include <vector>

namespace novel {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kMaxFrameSeconds = 0.1;
// While nothing changes on screen the game still steps this often, for its timers.
constexpr int kIdleStepMs = 60;
// Something that changes every few frames (a line printing) keeps the full rate; the
// slow step starts once nothing but decorations changed and no input came for this
// long. Decorations (twinkling stars, a blinking caret) then move at the slow step.
constexpr double kSettleSeconds = 0.5;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Starts decoding every picture an active image of the scene shows (see
// Picture::decodeAhead).
void decodeShownPicturesAhead(engine::Engine& e)
{
    const std::vector<engine::Object*> roots = e.roots();
    std::vector<const engine::Object*> open(roots.begin(), roots.end());
    while (!open.empty()) {
        const engine::Object* object = open.back();
        open.pop_back();
        if (!object->activeInHierarchy())
            continue;
        if (auto* image = object->getComponent<engine::Image>(); image && image->picture)
            image->picture->decodeAhead();
        if (auto* sprite = object->getComponent<engine::SpriteRenderer>(); sprite && sprite->picture())
            sprite->picture()->decodeAhead();
        for (const auto& child : object->children())
            open.push_back(child.get());
    }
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

} // namespace

WindowHost::WindowHost(HostOptions options, bool fullscreen, PlayStart start, std::optional<WindowMeasure> measure,
                       TerminalChoice terminal)
    : m_options(std::move(options))
    , m_fullscreen(fullscreen)
    , m_start(std::move(start))
    , m_measure(std::move(measure))
    , m_terminal(terminal)
{
}

int WindowHost::run()
{
    Clock::time_point launched = Clock::now();
    // The game is made and its first scene built before the window opens, while the
    // window library loads on another core; the pictures that scene shows then decode on
    // other cores while the window opens. Each of the three took a good part of the wait
    // for the first frame.
    std::thread windowLibrary([] { engine::windowLibraryLoaded(); });
    // Lines logged before the window is up are shown once it is: should it not open,
    // the terminal makes the game again and logs them itself.
    std::vector<std::string> earlyLines;
    int earlySink = engine::DebugLog::addSink([&](std::string_view line) { earlyLines.emplace_back(line); });
    auto game = std::make_unique<GameHost>(m_options);
    // The reason when the store cannot be had (another game holds the folder).
    std::optional<std::string> locked;
    if (auto store = game->openStore(); !store)
        locked = store.error().describe();
    PlayStart start = m_start;
    if (m_measure && !m_measure->startScene.empty())
        start.scene = m_measure->startScene;
    StartScene first;
    bool started = false;
    if (!locked) {
        first = applyPlayStart(start, game->firstScene());
        started = first.error.empty() && game->start(first.scene);
        if (started)
            decodeShownPicturesAhead(game->engine());
    }
    windowLibrary.join();
    engine::DebugLog::removeSink(earlySink);

    auto opened = engine::Window::open({"Novel", m_options.width, m_options.height, m_fullscreen});
    if (!opened.ok()) {
        game.reset(); // the terminal opens the data folder itself
        if (opened.error().where == engine::Window::kWindowLibraryMissing)
            std::cerr << "novel: " << opened.error().describe() << "; playing in the terminal\n";
        else
            std::cerr << "novel: no display to open a window on (" << opened.error().what
                      << "); playing in the terminal\n";
        return playInTerminal(m_options, start, m_terminal);
    }
    std::unique_ptr<engine::Window> window = std::move(opened).value();
    for (const std::string& line : earlyLines)
        std::cerr << line << '\n';
    int logSink = engine::DebugLog::addSink([](std::string_view line) { std::cerr << line << '\n'; });
    // The sound output opens once the first frame is shown: finding out that a machine
    // has no sound card can take a tenth of a second, which the player would otherwise
    // stare at a blank window for. What started playing before is heard from then on.
    bool audioOpened = false;
    int status = 0;
    {
        if (locked) {
            std::cerr << "novel: " << *locked << '\n';
            // A measuring run has nobody to close the box.
            if (!m_measure)
                window->showError("The game is already running", *locked);
            game.reset();
            engine::AudioDevice::close();
            engine::DebugLog::removeSink(logSink);
            return 1;
        }
        engine::Engine& e = game->engine();
        engine::Vec2 size = window->size();
        e.setScreenSize(int(size.x), int(size.y));
        window->backend().setPictureNamesShown(m_options.showPictureIds);
        e.setBackend(&window->backend());
        e.setFullscreen(m_fullscreen);
        engine::Speech::useSystemVoice();

        if (!first.error.empty()) {
            std::cerr << "novel: " << first.error << '\n';
            status = 2;
        } else if (!started) {
            std::cerr << "novel: no scene named '" << first.scene << "'\n";
            status = 2;
        }
        LiveReload live(e, m_options.content);
        const auto period = std::chrono::duration<double>(1.0 / window->refreshRate());
        Clock::time_point lastFrame = Clock::now(), frameStart = lastFrame;
        WindowMeter meter(m_measure, launched);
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
            live.afterFrame();
            bool measured = meter.stepped(window->backend().presentedFrames());
            if (!audioOpened && window->backend().presentedFrames() > 0 && !measured) {
                engine::AudioDevice::open();
                audioOpened = true;
            }
            if (events.screenshotRequested) {
                auto file = screenshotPath(m_options);
                if (window->backend().screenshot(file))
                    engine::DebugLog::log("Screenshot saved: " + file.string());
            }
            if (e.quitRequested())
                break;
            window->setTextInput(e.ui().focus() != nullptr);
            window->setFullscreen(e.fullscreen());
            const engine::WindowBackend& shown = window->backend();
            if ((shown.presentedLastFrame() && !shown.presentedOnlyDecorations()) || events.any)
                lastActivity = Clock::now();
            if (measured)
                break;
        }
        meter.report(window->rendererName(), window->backend().presentedFrames());
        e.setBackend(nullptr);
        engine::Speech::shutdown();
        game.reset();
    }
    engine::AudioDevice::close();
    engine::DebugLog::removeSink(logSink);
    return status;
}

} // namespace novel
