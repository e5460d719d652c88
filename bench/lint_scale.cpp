// The story lint on one chapter of 12,500, 25,000 and 50,000 series, each continuing to
// the next and offering a choice that jumps two ahead, so that every series is looked
// up several times. The time per series stays flat when lookups are constant-time;
// Google Benchmark's fitted complexity (reported as O(N)) shows the growth. Then a
// 100,000-series chapter read and linted whole, beside the game loading it.
#include "app/lint.h"
#include "core/game_data_loader.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct LintFolder {
    fs::path root;
    explicit LintFolder(int series)
    {
        root =
            fs::temp_directory_path() / ("novel-lint-bench-" + std::to_string(getpid()) + "-" + std::to_string(series));
        fs::create_directories(root / "Resources" / "XML");
        std::ofstream(root / "Resources" / "XML" / "main.xml")
            << "<game><gameID>1</gameID><routes><route><routeId>1</routeId><stories><story><storyId>1</storyId>"
               "<chapters><chapter><chapterId>1</chapterId></chapter></chapters></story></stories></route></routes></"
               "game>";
        std::string text = "<chapter><sceneSerieses>\n";
        for (int s = 1; s <= series; ++s) {
            const std::string id = std::to_string(s);
            text += "<s><sceneSeriesId>" + id + "</sceneSeriesId>";
            if (s < series)
                text += "<nextSeriesID>" + std::to_string(s + 1) + "</nextSeriesID>";
            text += "<scenes><scene><sceneID>" + std::to_string(100000 + s) + "</sceneID></scene></scenes>";
            if (s + 2 <= series)
                text += "<sceneOptions><o><optionID>" + id + "</optionID><jumpToSceneSeriesID>" +
                    std::to_string(s + 2) + "</jumpToSceneSeriesID></o></sceneOptions>";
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

const novel::ChapterCatalogueRow kCatalogue[] = {{1, 1, 100001, "", true}};

void BM_LintWholeChapter(benchmark::State& state)
{
    LintFolder folder(int(state.range(0)));
    novel::LintTables tables {};
    tables.catalogue = kCatalogue;
    for (auto _ : state) {
        auto findings = novel::lintStory(novel::readStoryContent(folder.root), tables);
        benchmark::DoNotOptimize(findings);
    }
}
BENCHMARK(BM_LintWholeChapter)->Arg(100000)->Unit(benchmark::kMillisecond);

// What the game does with the same files: the index, then the chapter made current.
void BM_GameLoadsChapter(benchmark::State& state)
{
    LintFolder folder(int(state.range(0)));
    auto source = [&](std::string_view path) -> std::optional<std::string> {
        std::ifstream in(folder.root / "Resources" / (std::string(path) + ".xml"), std::ios::binary);
        if (!in)
            return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (auto _ : state) {
        auto loader = novel::GameDataLoader::create(source);
        auto chapter = loader.value()->GetChapter(1);
        benchmark::DoNotOptimize(chapter);
    }
}
BENCHMARK(BM_GameLoadsChapter)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
