// One frame of the play screen while a line of dialogue prints, at 1280x720: the
// game's frame with the draw list built (what the window does before it decides to
// present), and the same with the frame painted by the software renderer (the window's
// renderer where there is no graphics driver, and `--render`). When a line is out, a
// tap starts the next one, so every measured frame prints.
#include "app/game_host.h"
#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/render/sdl/draw_list_builder.h"
#include "engine/render/sdl/offscreen_backend.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class PlayScreen {
public:
    PlayScreen()
    {
        novel::HostOptions options;
        options.content = novel::defaultContentFolder();
        m_host = std::make_unique<novel::GameHost>(options);
        engine::Prefs::setString("firstName", "Ann");
        engine::Prefs::setString("lastName", "Lee");
        engine().setBackend(&m_backend);
        m_host->start("Game_Play");
        for (int i = 0; i < 90; ++i)
            engine().step(1.0 / 60);
        tap();
    }
    ~PlayScreen() { engine().setBackend(nullptr); }

    engine::Engine& engine() { return m_host->engine(); }
    engine::OffscreenBackend& backend() { return m_backend; }

    // One frame; a finished line (nothing changed on screen) is tapped on.
    void frame()
    {
        engine().step(1.0 / 60);
        std::uint64_t signature = engine::buildDrawList(engine()).signature();
        if (signature == m_lastSignature)
            tap();
        m_lastSignature = signature;
    }

private:
    void tap()
    {
        auto* o = engine().findObject("ScreenTapTrigger");
        auto* control = o ? o->getComponent<engine::Selectable>() : nullptr;
        if (!control)
            return;
        auto point = engine().ui().tapPointFor(*control);
        if (!point.screen)
            return;
        auto& input = engine().input();
        input.reportPointer({engine::PointerEvent::Type::Down, *point.screen, 0});
        input.reportPointer({engine::PointerEvent::Type::Up, *point.screen, 0});
    }

    engine::OffscreenBackend m_backend;
    std::unique_ptr<novel::GameHost> m_host;
    std::uint64_t m_lastSignature = 0;
};

PlayScreen& playScreen()
{
    static PlayScreen screen;
    return screen;
}

void playFrameDrawList(benchmark::State& state)
{
    auto& screen = playScreen();
    for (auto _ : state)
        screen.frame();
}
BENCHMARK(playFrameDrawList)->Unit(benchmark::kMillisecond);

void playFramePaintedInSoftware(benchmark::State& state)
{
    auto& screen = playScreen();
    for (auto _ : state) {
        screen.frame();
        benchmark::DoNotOptimize(screen.backend().paint());
    }
}
BENCHMARK(playFramePaintedInSoftware)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
