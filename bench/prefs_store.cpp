// Cost of preference reads and writes on a real store file (WAL, synchronous=NORMAL),
// the way the play screen uses them: three integers after every scene, arrays of 50
// points after an award.
#include "engine/prefs/prefs.h"
#include "state/prefs_x.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class StoreFolder {
public:
    StoreFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "novel-bench-prefs-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
        engine::Prefs::open(m_path);
    }
    ~StoreFolder()
    {
        engine::Prefs::close();
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }

private:
    std::filesystem::path m_path;
};

void setInt(benchmark::State& state)
{
    StoreFolder folder;
    int value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::Prefs::setInt("SavedSceneId", ++value));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(setInt);

void setIntManyKeys(benchmark::State& state)
{
    StoreFolder folder;
    int value = 0;
    std::string keys[3] = {"SavedChapterId", "SavedSceneSeriesId", "SavedSceneId"};
    for (auto _ : state) {
        ++value;
        for (const auto& key : keys)
            benchmark::DoNotOptimize(engine::Prefs::setInt(key, value));
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(setIntManyKeys);

void getInt(benchmark::State& state)
{
    StoreFolder folder;
    for (int i = 0; i < 200; ++i)
        engine::Prefs::setInt("key" + std::to_string(i), i);
    engine::Prefs::setInt("SavedSceneId", 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::Prefs::getInt("SavedSceneId"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(getInt);

void setIntArray50(benchmark::State& state)
{
    StoreFolder folder;
    std::vector<int> points(50, 3);
    // One point changes each time, as after a choice: the store skips writing a
    // value it already holds, and that would measure no write at all.
    std::size_t turn = 0;
    for (auto _ : state) {
        ++points[turn++ % points.size()];
        benchmark::DoNotOptimize(novel::PrefsX::SetIntArray("GamePoints", points));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(setIntArray50);

void getIntArray50(benchmark::State& state)
{
    StoreFolder folder;
    novel::PrefsX::SetIntArray("GamePoints", std::vector<int>(50, 3));
    for (auto _ : state)
        benchmark::DoNotOptimize(novel::PrefsX::GetIntArray("GamePoints", 0, 50));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(getIntArray50);

void save(benchmark::State& state)
{
    StoreFolder folder;
    int value = 0;
    for (auto _ : state) {
        engine::Prefs::setInt("movieHasPlayed", ++value);
        benchmark::DoNotOptimize(engine::Prefs::save());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(save);

} // namespace

BENCHMARK_MAIN();
