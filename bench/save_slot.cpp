// Saving into a slot at 1920x1080, all of it on the main thread as the game does it:
// the record of the line on screen, the thumbnail (the view painted whole by the
// software renderer without the panels over it, read back, shrunk to 320 wide and
// encoded as PNG) and the transaction on the slot file in a real data folder. Each save
// follows a new line, so the thumbnail never paints a picture it painted before. Its
// parts are measured beside it: the paint and read-back alone, and the write alone.
#include "app/game_host.h"
#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/render/sdl/offscreen_backend.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "saves/save_slots.h"
#include "saves/slot_store.h"
#include "saves/slot_thumbnail.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

class SavingPlay {
public:
    SavingPlay()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "novel-bench-saves-XXXXXX").string();
        m_data = ::mkdtemp(pattern.data());
        novel::HostOptions options;
        options.content = novel::defaultContentFolder();
        options.data = m_data;
        options.width = 1920;
        options.height = 1080;
        m_host = std::make_unique<novel::GameHost>(options);
        (void)m_host->openStore();
        engine::Prefs::setString("firstName", "Ann");
        engine::Prefs::setString("lastName", "Lee");
        engine().setBackend(&m_backend);
        m_host->start("Game_Play");
        step(90);
    }
    ~SavingPlay()
    {
        engine().setBackend(nullptr);
        m_host.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_data, ec);
    }

    engine::Engine& engine() { return m_host->engine(); }
    engine::OffscreenBackend& backend() { return m_backend; }

    // On to the next line (a choice is answered with its first option), and its end.
    void nextLine()
    {
        auto* o = engine().findObject("Option1");
        if (!o)
            o = engine().findObject("ScreenTapTrigger");
        if (auto* control = o ? o->getComponent<engine::Selectable>() : nullptr)
            if (auto point = engine().ui().tapPointFor(*control); point.screen) {
                engine().input().reportPointer({engine::PointerEvent::Type::Down, *point.screen, 0});
                engine().input().reportPointer({engine::PointerEvent::Type::Up, *point.screen, 0});
            }
        step(150);
    }

private:
    void step(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            engine().step(1.0 / 60);
            m_backend.render(engine());
        }
    }

    std::filesystem::path m_data;
    engine::OffscreenBackend m_backend;
    std::unique_ptr<novel::GameHost> m_host;
};

SavingPlay& play()
{
    static SavingPlay p;
    return p;
}

void saveSlotAt1080p(benchmark::State& state)
{
    auto& p = play();
    int slot = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.nextLine();
        state.ResumeTiming();
        auto saved = novel::save_slots::saveNow(p.engine(), 1 + slot++ % novel::slots::kManual);
        if (!saved.ok())
            state.SkipWithError(saved.error().what.c_str());
    }
    state.counters["thumbnailBytes"] = double(novel::SlotStore::thumbnail(1).size());
}
BENCHMARK(saveSlotAt1080p)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

void thumbnailAt1080p(benchmark::State& state)
{
    auto& p = play();
    for (auto _ : state) {
        state.PauseTiming();
        p.nextLine();
        state.ResumeTiming();
        benchmark::DoNotOptimize(novel::captureThumbnail(p.engine(), {}));
    }
}
BENCHMARK(thumbnailAt1080p)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

void paintAndReadBackAt1080p(benchmark::State& state)
{
    auto& p = play();
    for (auto _ : state) {
        state.PauseTiming();
        p.nextLine();
        state.ResumeTiming();
        benchmark::DoNotOptimize(p.backend().paintNow(p.engine()));
    }
}
BENCHMARK(paintAndReadBackAt1080p)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

void slotWriteOnly(benchmark::State& state)
{
    auto& p = play();
    p.nextLine();
    auto snapshot = novel::save_slots::snapshot(p.engine());
    if (!snapshot) {
        state.SkipWithError("no play to save");
        return;
    }
    int slot = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(novel::save_slots::save(1 + slot++ % novel::slots::kManual, *snapshot));
}
BENCHMARK(slotWriteOnly)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
