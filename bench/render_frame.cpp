// One frame of the play screen while a line of dialogue prints, at 1280x720: the
// game's frame with the draw list built (what the window does before it decides to
// present), the same with the changed part painted by the software renderer (what the
// window does where there is no graphics driver), and with every pixel painted again.
// When a line is out, a tap starts the next one, so every measured frame prints (a
// fixed number of frames stays inside the first chapter). Last, what a full-HD place
// costs to shrink once into a 1280x720 texture as it is first shown.
#include "app/game_host.h"
#include "engine/core/engine.h"
#include "engine/core/event_stream.h"
#include "engine/prefs/prefs.h"
#include "engine/render/picture.h"
#include "engine/render/picture_shrinking.h"
#include "engine/render/sdl/draw_list_builder.h"
#include "engine/render/sdl/offscreen_backend.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>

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
        m_listener = engine::EventStream::addListener([this](const nlohmann::ordered_json& event) {
            if (event.value("event", "") == "line")
                ++m_lines;
        });
        m_host->start("Game_Play");
        for (int i = 0; i < 90; ++i)
            engine().step(1.0 / 60);
        tap();
    }
    ~PlayScreen()
    {
        engine::EventStream::removeListener(m_listener);
        engine().setBackend(nullptr);
    }

    engine::Engine& engine() { return m_host->engine(); }
    engine::OffscreenBackend& backend() { return m_backend; }

    // One frame; a finished line (nothing changed on screen for a third of a second,
    // longer than the typewriter ever waits between letters) is tapped on.
    void frame()
    {
        engine().step(1.0 / 60);
        std::uint64_t signature = engine::buildDrawList(engine()).signature();
        m_unchanged = signature == m_lastSignature ? m_unchanged + 1 : 0;
        m_lastSignature = signature;
        if (m_unchanged > 0 && m_unchanged % 20 == 0)
            tap();
        m_printing += m_unchanged < 20;
        ++m_frames;
    }
    // The share of frames that printed or showed a new line.
    double printingShare() const { return m_frames ? double(m_printing) / double(m_frames) : 0; }
    long lines() const { return m_lines; }

private:
    // Picks the first option when a choice is up, else taps the scene.
    void tap()
    {
        auto* o = engine().findObject("Option1");
        if (!o)
            o = engine().findObject("ScreenTapTrigger");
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
    int m_unchanged = 0;
    long m_printing = 0, m_frames = 0, m_lines = 0;
    int m_listener = 0;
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
    state.counters["printing"] = screen.printingShare();
    state.counters["lines"] = double(screen.lines());
}
BENCHMARK(playFrameDrawList)->Unit(benchmark::kMillisecond)->Iterations(3000);

void playFramePaintedInSoftware(benchmark::State& state)
{
    auto& screen = playScreen();
    for (auto _ : state) {
        screen.frame();
        benchmark::DoNotOptimize(screen.backend().paint());
    }
}
BENCHMARK(playFramePaintedInSoftware)->Unit(benchmark::kMillisecond)->Iterations(3000);

void playFrameRepaintedWhole(benchmark::State& state)
{
    auto& screen = playScreen();
    for (auto _ : state) {
        screen.frame();
        benchmark::DoNotOptimize(screen.backend().paint(true));
    }
}
BENCHMARK(playFrameRepaintedWhole)->Unit(benchmark::kMillisecond)->Iterations(3000);

void shrinkPlace(benchmark::State& state)
{
    constexpr int kWidth = 1920, kHeight = 1080;
    std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint8_t(i * 2654435761u >> 13);
    engine::Picture place("place", kWidth, kHeight, std::move(pixels));
    std::vector<std::uint8_t> band(std::size_t(1280) * 32 * 4);
    for (auto _ : state) {
        engine::PictureShrinker shrinker(place, 1280, 720);
        for (int y = 0; y < 720; y += 32)
            shrinker.rows(y, 32, band.data());
        benchmark::DoNotOptimize(band.data());
    }
}
BENCHMARK(shrinkPlace)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
