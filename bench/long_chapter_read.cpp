// One long chapter read to its end on a store file, as `novel run` keeps it: a tap a
// scene from its first scene to its last, at 1, 5, 10 and 20 MB of chapter text. The
// time per scene should not grow with the length of the chapter (budget: 20 MB within
// 1.5x of 1 MB), and the 20 MB chapter reads at >= 12,000 lines a second.
//
// Only the taps are timed: the chapter is loaded and its first scene shown first.
#include "app/game_host.h"
#include "app/headless_runner.h"
#include "app/play_window.h"
#include "app/script.h"
#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render_backend.h"
#include "kit/menu_back_button.h"
#include "state/name.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <variant>

namespace {

namespace fs = std::filesystem;

constexpr int kChapterId = 44;       // a released chapter, so that play does not stop at a lock
constexpr int kFirstSeries = 100000; // ids no story-end or unlock table names
constexpr int kFirstScene = 1000000;
constexpr int kScenesPerSeries = 12;

void element(std::string& out, const char* name, const std::string& value)
{
    out += '<';
    out += name;
    out += '>';
    out += value;
    out += "</";
    out += name;
    out += ">\n";
}

// A chapter of series that follow one another, each with a dozen scenes carrying the
// usual staging, no choices and no fades; `scenes` is set to how many it holds.
std::string linearChapter(std::size_t targetBytes, long& scenes)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<chapter>\n<sceneSerieses>\n";
    int sceneId = kFirstScene;
    scenes = 0;
    for (int series = kFirstSeries; out.size() < targetBytes; ++series) {
        const std::string sid = std::to_string(series);
        out += "<sceneSeries>\n";
        element(out, "sceneSeriesId", sid);
        element(out, "chapterId", std::to_string(kChapterId));
        element(out, "sceneTitle", "Series " + sid);
        element(out, "seriesType", "story");
        element(out, "nextSeriesID", out.size() + 4096 < targetBytes ? std::to_string(series + 1) : "0");
        element(out, "displayOrder", sid);
        out += "<scenes>\n";
        for (int i = 0; i < kScenesPerSeries; ++i, ++sceneId, ++scenes) {
            out += "<scene>\n";
            element(out, "sceneID", std::to_string(sceneId));
            element(out, "sceneSeriesID", sid);
            element(out, "actorTalking", "Sorei");
            element(out, "actorDisplayName", "Sorei");
            element(out, "dialogType", "speech");
            element(out, "dialogText",
                    "The lanterns along the river came on one by one, and [MC_FirstName] counted them. Line " +
                        std::to_string(sceneId) + ".");
            element(out, "backgroundImageID", "2001");
            element(out, "stageLeftPosImageID", "2521");
            element(out, "stageLeftPosOpacity", "1");
            element(out, "stageLeftPoScaleImage", "1.05");
            element(out, "sceneDisplayOrder", std::to_string(i + 1));
            element(out, "bckgrdMusicSoundID", "301");
            out += "</scene>\n";
        }
        out += "</scenes>\n</sceneSeries>\n";
    }
    out += "</sceneSerieses>\n</chapter>\n";
    return out;
}

struct ContentFolder {
    fs::path root;
    long scenes = 0;
    explicit ContentFolder(std::size_t bytes)
    {
        root = fs::temp_directory_path() / ("novel-long-chapter-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Resources" / "XML");
        std::ofstream(root / "Resources" / "XML" / "main.xml")
            << "<game><gameID>1</gameID><routes><route><routeId>1</routeId><routeName>Sorei</routeName><stories>"
               "<story><storyId>1</storyId><chapters><chapter><chapterId>"
            << kChapterId << "</chapterId></chapter></chapters></story></stories></route></routes></game>";
        std::ofstream(root / "Resources" / "XML" / ("chapter_" + std::to_string(kChapterId) + ".xml"))
            << linearChapter(bytes, scenes);
    }
    ~ContentFolder() { fs::remove_all(root); }
};

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void BM_ReadLongChapter(benchmark::State& state)
{
    const std::size_t megabytes = std::size_t(state.range(0));
    ContentFolder content(megabytes << 20);
    auto parsed = novel::parseScript("click ScreenTapTrigger\n");
    const auto tap = std::get<std::vector<novel::ScriptCommand>>(parsed).front();
    NullBuffer discard;
    std::ostream out(&discard);
    const fs::path data = content.root.string() + "-data";
    long shown = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(data);
        novel::Name::forget();
        novel::MenuBackButton::reset();
        novel::HostOptions options;
        options.content = content.root;
        options.data = data;
        auto host = std::make_unique<novel::GameHost>(options);
        auto backend = novel::makeHeadlessBackend(host->engine(), false);
        host->engine().setBackend(backend.get());
        novel::RunnerOptions runnerOptions;
        runnerOptions.dt = 0.25;
        runnerOptions.printEvents = false;
        runnerOptions.start = {"", kChapterId, kFirstSeries, kFirstScene};
        auto runner = std::make_unique<novel::HeadlessRunner>(*host, out, runnerOptions);
        if (auto opened = host->openStore(); !opened)
            return state.SkipWithError(opened.error().describe().c_str());
        engine::Prefs::setString("firstName", "Aki");
        engine::Prefs::setString("lastName", "Mori");
        if (!runner->begin())
            return state.SkipWithError("the chapter did not start");
        long scenes = 0;
        int listener = engine::Prefs::addWriteListener([&scenes](std::string_view key, const engine::PrefValue&) {
            if (key == "SavedSceneId")
                ++scenes;
        });
        auto started = std::chrono::steady_clock::now();
        state.ResumeTiming();
        for (long i = 1; i < content.scenes; ++i)
            runner->execute(tap);
        state.PauseTiming();
        const std::string endedIn = host->engine().sceneName();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        engine::Prefs::removeWriteListener(listener);
        shown += scenes;
        runner.reset();
        host->engine().setBackend(nullptr);
        host.reset();
        fs::remove_all(data);
        state.ResumeTiming();
        if (scenes != content.scenes - 1)
            return state.SkipWithError(("showed " + std::to_string(scenes) + " scenes of " +
                                        std::to_string(content.scenes - 1) + ", ended in " + endedIn)
                                           .c_str());
    }
    state.counters["scenes"] = double(content.scenes);
    state.counters["lines_per_s"] = double(shown) / seconds;
    state.counters["us_per_scene"] = seconds * 1e6 / double(shown);
}
BENCHMARK(BM_ReadLongChapter)->Arg(1)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
