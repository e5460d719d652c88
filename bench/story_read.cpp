// Reading a large chapter file into records, against two parses of the same bytes by
// pugixml alone: the like-for-like one (in place, in a buffer copied outside the timed
// part, with the reader's own options: comments, processing instructions, character
// data embedded in its element) and pugixml's default load (it copies the bytes into
// its own buffer first); and the whole demo story read as the game reads it, against
// pugixml parsing the same files in place. Prints the ratios (budget: records at most
// 2x the like-for-like parse, for the large chapter and for the whole demo) and the
// memory the loaded chapter holds against the file's size (budget: at most 2x).
#include "app/game_host.h"
#include "core/chapter_reader.h"
#include "core/game_data_loader.h"
#include "core/story_document.h"

#include "big_chapter.h"
#include "median_reporter.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

void BM_PugixmlBareParse(benchmark::State& state)
{
    const std::string& bytes = chapterBytes();
    for (auto _ : state) {
        pugi::xml_document doc;
        auto result =
            doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_comments | pugi::parse_pi);
        benchmark::DoNotOptimize(result.status);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PugixmlBareParse)->Unit(benchmark::kMillisecond);

// What the reader's own document does before any record is made.
void BM_PugixmlInPlaceParse(benchmark::State& state)
{
    const std::string& bytes = chapterBytes();
    for (auto _ : state) {
        state.PauseTiming();
        std::string fileBytes = bytes;
        state.ResumeTiming();
        pugi::xml_document doc;
        auto result = doc.load_buffer_inplace(fileBytes.data(), fileBytes.size(),
                                              pugi::parse_default | pugi::parse_comments | pugi::parse_pi |
                                                  pugi::parse_embed_pcdata,
                                              pugi::encoding_auto);
        benchmark::DoNotOptimize(result.status);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PugixmlInPlaceParse)->Unit(benchmark::kMillisecond);

// What the loader does with a chapter file's bytes: decode, parse in place, read the
// records from the document.
void BM_ReadChapterRecords(benchmark::State& state)
{
    const std::string& bytes = chapterBytes();
    for (auto _ : state) {
        // The loader hands the reader the bytes it read; the copy made here only stands in
        // for that read.
        state.PauseTiming();
        std::string fileBytes = bytes;
        state.ResumeTiming();
        novel::ChapterModel chapter;
        auto read = novel::readChapterBytes("XML/chapter_44", std::move(fileBytes), 44, chapter);
        if (!read.ok())
            state.SkipWithError(read.error().describe().c_str());
        benchmark::DoNotOptimize(chapter._sceneSeries);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadChapterRecords)->Unit(benchmark::kMillisecond);

// The demo's story files (the index and every chapter), by resource path ("XML/main"),
// read once from the build's content.
const std::map<std::string, std::string, std::less<>>& demoFiles()
{
    static const auto files = [] {
        std::map<std::string, std::string, std::less<>> out;
        const auto folder = novel::defaultContentFolder() / "Resources" / "XML";
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.path().extension() != ".xml")
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            out["XML/" + entry.path().stem().string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return out;
    }();
    return files;
}

// The whole demo story as the game reads it: the index, then every chapter it lists,
// once each. The source hands over a copy of each file's bytes, as a read would.
void BM_ReadDemoStory(benchmark::State& state)
{
    const auto& files = demoFiles();
    if (files.empty()) {
        state.SkipWithError("no demo content found (run from the build's bin/)");
        return;
    }
    auto source = [&files](std::string_view path) -> std::optional<std::string> {
        auto found = files.find(path);
        if (found == files.end())
            return std::nullopt;
        return found->second;
    };
    std::size_t chapters = 0;
    for (auto _ : state) {
        auto loader = novel::GameDataLoader::create(source);
        if (!loader.ok()) {
            state.SkipWithError(loader.error().describe().c_str());
            return;
        }
        chapters = 0;
        for (const auto& route : loader.value()->GetGameData()->routes)
            for (const auto& story : route->stories)
                for (const auto& chapter : story->chapters)
                    if (loader.value()->loadChapter(chapter->chapterId).ok())
                        ++chapters;
        benchmark::DoNotOptimize(chapters);
    }
    state.counters["chapters"] = double(chapters);
}
BENCHMARK(BM_ReadDemoStory)->Unit(benchmark::kMicrosecond);

// pugixml alone parsing the same files in place, with the reader's own options, from a
// copy of each file's bytes made in the timed part as the loader's is.
void BM_PugixmlDemoInPlace(benchmark::State& state)
{
    const auto& files = demoFiles();
    for (auto _ : state) {
        for (const auto& [path, bytes] : files) {
            std::string fileBytes = bytes;
            pugi::xml_document doc;
            auto result = doc.load_buffer_inplace(fileBytes.data(), fileBytes.size(),
                                                  pugi::parse_default | pugi::parse_comments | pugi::parse_pi |
                                                      pugi::parse_embed_pcdata,
                                                  pugi::encoding_auto);
            benchmark::DoNotOptimize(result.status);
        }
    }
}
BENCHMARK(BM_PugixmlDemoInPlace)->Unit(benchmark::kMicrosecond);

// The heap's bytes in use (mallinfo2), to weigh the loaded chapter. Weighing it through
// a replaced operator new would tax every allocation of the timed reads, and only theirs:
// pugixml takes its memory from malloc.
std::size_t heapBytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void reportMemory()
{
    const std::string& bytes = chapterBytes();
    const std::size_t before = heapBytesInUse();
    novel::ChapterModel chapter;
    (void)novel::readChapterBytes("XML/chapter_44", bytes, 44, chapter);
    const auto held = static_cast<double>(heapBytesInUse() - before);
    std::size_t scenes = 0;
    for (auto& series : *chapter._sceneSeries)
        scenes += series->_scenes ? series->_scenes->size() : 0;
    std::printf("chapter file: %.2f MB, %zu series, %zu scenes\n", static_cast<double>(bytes.size()) / 1e6,
                chapter._sceneSeries->size(), scenes);
    std::printf("loaded chapter memory: %.2f MB = %.2fx the file (budget <= 2.0x)\n", held / 1e6,
                held / static_cast<double>(bytes.size()));
}

} // namespace

int main(int argc, char** argv)
{
    // Keep freed memory in the heap: otherwise each 10 MB buffer goes back to the system
    // and the next one costs page faults, which would measure the kernel rather than the
    // readers (and favour whichever path allocates less inside the timed loop).
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto bare = reporter.medians.find("BM_PugixmlBareParse");
    auto inPlace = reporter.medians.find("BM_PugixmlInPlaceParse");
    auto records = reporter.medians.find("BM_ReadChapterRecords");
    auto end = reporter.medians.end();
    double mb = static_cast<double>(chapterBytes().size()) / 1e6;
    // Adjusted times are in the benchmarks' unit, milliseconds.
    auto rate = [mb](double ms) { return mb / (ms / 1e3); };
    if (records != end)
        std::printf("records: %.0f MB/s\n", rate(records->second));
    if (records != end && inPlace != end)
        std::printf("records / in-place parse with the same options: %.2f (budget <= 2.0; parse %.0f MB/s)\n",
                    records->second / inPlace->second, rate(inPlace->second));
    if (records != end && bare != end)
        std::printf("records / default load (copies the bytes first): %.2f (load %.0f MB/s)\n",
                    records->second / bare->second, rate(bare->second));
    auto demo = reporter.medians.find("BM_ReadDemoStory");
    auto demoParse = reporter.medians.find("BM_PugixmlDemoInPlace");
    if (demo != end && demoParse != end)
        std::printf("whole demo story / in-place parse of its files: %.2f (budget <= 2.0; %.0f us against %.0f us)\n",
                    demo->second / demoParse->second, demo->second, demoParse->second);
    reportMemory();
    return 0;
}
