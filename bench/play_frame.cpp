// One frame of the play screen on the demo story while lines print and scenes advance
// (a tap every 30 frames): what a frame of reading costs the game, with the headless
// backend drawing nothing. Run from the build folder so the demo content is found.
#include "app/game_host.h"
#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "state/name.h"

#include <benchmark/benchmark.h>

namespace {

void playFrame(benchmark::State& state)
{
    novel::HostOptions options;
    options.content = novel::defaultContentFolder();
    novel::GameHost host(options);
    novel::Name::forget();
    engine::Prefs::setString("firstName", "Aki");
    engine::Prefs::setString("lastName", "Mori");
    host.start("Game_Play");
    engine::Engine& e = host.engine();
    long frame = 0;
    for (auto _ : state) {
        if (++frame % 30 == 0)
            if (engine::Object* tap = e.findObject("ScreenTapTrigger"))
                tap->getComponent<engine::Button>()->click();
        // A choice: take the first option, as a reader would.
        if (engine::Object* option = e.findObject("Option1"))
            option->getComponent<engine::Button>()->click();
        e.step(1.0 / 60.0);
        if (e.sceneName() != "Game_Play") {
            state.SkipWithError("play ended");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(playFrame)->Iterations(20000);

} // namespace

BENCHMARK_MAIN();
