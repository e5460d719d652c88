// The story lint on one chapter of 12,500, 25,000 and 50,000 series, each continuing to
// the next and offering a choice that jumps two ahead, so that every series is looked
// up several times. The time per series stays flat when lookups are constant-time;
// Google Benchmark's fitted complexity (reported as O(N)) shows the growth.
#include "app/lint.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct LintFolder {
    fs::path root;
    explicit LintFolder(int series)
    {
        root = fs::temp_directory_path() / ("novel-lint-bench-" + std::to_string(getpid()) + "-" + std::to_string(series));
        fs::create_directories(root / "Resources" / "XML");
        std::ofstream(root / "Resources" / "XML" / "main.xml")
            << "<game><gameID>1</gameID><routes><route><routeId>1</routeId><stories><story><storyId>1</storyId>"
               "<chapters><chapter><chapterId>1</chapterId></chapter></chapters></story></stories></route></routes></game>";
        std::string text = "<chapter><sceneSerieses>\n";
        for (int s = 1; s <= series; ++s) {
            const std::string id = std::to_string(s);
            text += "<s><sceneSeriesId>" + id + "</sceneSeriesId>";
            if (s < series)
                text += "<nextSeriesID>" + std::to_string(s + 1) + "</nextSeriesID>";
            text += "<scenes><scene><sceneID>" + std::to_string(100000 + s) + "</sceneID></scene></scenes>";
            if (s + 2 <= series)
                text += "<sceneOptions><o><optionID>" + id + "</optionID><jumpToSceneSeriesID>" + std::to_string(s + 2) +
                        "</jumpToSceneSeriesID></o></sceneOptions>";
            text += "</s>\n";
        }
        text += "</sceneSerieses></chapter>\n";
        std::ofstream(root / "Resources" / "XML" / "chapter_1.xml") << text;
    }
    ~LintFolder() { fs::remove_all(root); }
};

void BM_LintSeries(benchmark::State& state)
{
    const int series = int(state.range(0));
    LintFolder folder(series);
    const novel::ChapterCatalogueRow catalogue[] = {{1, 1, 100001, "", true}};
    novel::LintTables tables {};
    tables.catalogue = catalogue;
    const novel::StoryContent content = novel::readStoryContent(folder.root);
    for (auto _ : state) {
        auto findings = novel::lintStory(content, tables);
        benchmark::DoNotOptimize(findings);
    }
    state.SetComplexityN(series);
    state.counters["series"] = series;
    state.counters["time_per_series"] =
        benchmark::Counter(double(series), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LintSeries)->Arg(12500)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
