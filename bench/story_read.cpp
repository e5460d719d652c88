// Reading a large chapter file into records, against two parses of the same bytes by
// pugixml alone: the like-for-like one (in place, in a buffer copied outside the timed
// part, with the reader's own options: comments, processing instructions, character
// data embedded in its element) and pugixml's default load (it copies the bytes into
// its own buffer first). Prints both ratios (budget: records at most 1.5x the
// like-for-like parse) and the memory the loaded chapter holds against the file's
// size (budget: at most 2x).
#include "core/chapter_reader.h"
#include "core/story_document.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

// Live heap bytes, to weigh the loaded chapter; counted only while it is weighed, so
// the timed reads pay no more for an allocation than the game does. (pugixml takes
// its memory from malloc, not through these.) The replacements pair malloc with free
// themselves, which the mismatch warning cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long long> liveBytes{0};
bool countingBytes = false;
}

void* operator new(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    if (countingBytes)
        liveBytes += static_cast<long long>(malloc_usable_size(p));
    return p;
}
void operator delete(void* p) noexcept
{
    if (!p)
        return;
    if (countingBytes)
        liveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace {

constexpr std::size_t kTargetBytes = 10u << 20;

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

// A chapter of a few hundred series, each with a dozen scenes carrying every element
// and a choice of three options, as authoring tools write them.
const std::string& chapterBytes()
{
    static const std::string bytes = [] {
        std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<chapter>\n<sceneSerieses>\n";
        int sceneId = 100000;
        for (int series = 1; out.size() < kTargetBytes; ++series) {
            const std::string sid = std::to_string(series);
            out += "<sceneSeries>\n";
            element(out, "sceneSeriesId", sid);
            element(out, "chapterId", "44");
            element(out, "transitionEffect", "Fade");
            element(out, "effectOption1", "0.5");
            element(out, "effectOption2", "");
            element(out, "sceneTitle", "Series " + sid);
            element(out, "backgroundImageID", "2001");
            element(out, "seriesType", "story");
            element(out, "gameEndSeriesPoints", "0");
            element(out, "gameEndAfterSeries", "0");
            element(out, "nextSeriesID", std::to_string(series + 1));
            element(out, "nextChapterID", "0");
            element(out, "displayOrder", sid);
            out += "<scenes>\n";
            for (int i = 0; i < 12; ++i, ++sceneId) {
                const std::string id = std::to_string(sceneId);
                out += "<scene>\n";
                element(out, "sceneID", id);
                element(out, "sceneSeriesID", sid);
                element(out, "actorTalking", "Sorei");
                element(out, "actorDisplayName", i % 3 ? "Sorei" : "PlayerName");
                element(out, "dialogType", i % 2 ? "speech" : "thought");
                element(out, "hideDisplayName", "0");
                element(out, "dialogOpacity", "0.85");
                element(out, "dialogText",
                        "The lanterns along the river came on one by one, and [MC_FirstName] counted them &amp; "
                        "smiled. Line " + id + ".");
                element(out, "dialogPrintSpeed", "30");
                element(out, "autoSkipToNextDialog", "0");
                element(out, "backgroundImageID", "2001");
                for (const char* slot : {"Left", "Right", "Center"}) {
                    std::string s = slot;
                    element(out, ("stage" + s + "PosImageID").c_str(), "2521");
                    element(out, ("stage" + s + "PosOpacity").c_str(), "1");
                    element(out, ("stage" + s + "PosEffect").c_str(), i == 0 ? "Fade-In" : "");
                    element(out, ("stage" + s + "PosFadeOutSeconds").c_str(), "1");
                    element(out, ("stage" + s + "PosFadeInSeconds").c_str(), "1");
                    element(out, (s == "Left" ? "stageLeftPoScaleImage" : ("stage" + s + "PosScaleImage")).c_str(), "1.05");
                    element(out, ("stage" + s + "PosHorizOff").c_str(), "-0.25");
                    element(out, ("stage" + s + "PosVerticalOff").c_str(), "0.125");
                    element(out, ("stage" + s + "PosImageTemplateID").c_str(), "0");
                }
                element(out, "sceneDisplayOrder", std::to_string(i + 1));
                element(out, "bckgrdMusicSoundID", "301");
                element(out, "effectSoundID", i == 5 ? "402" : "0");
                element(out, "showCgImage", "0");
                out += "</scene>\n";
            }
            out += "</scenes>\n<sceneOptions>\n";
            for (int o = 1; o <= 3; ++o) {
                out += "<sceneOption>\n";
                element(out, "optionID", std::to_string(series * 10 + o));
                element(out, "optionName", "Choice " + std::to_string(o));
                element(out, "jumpToSceneSeriesID", std::to_string(series + 1));
                element(out, "jumpToChapterID", "0");
                element(out, "awardGamePoints", std::to_string(o - 2));
                element(out, "stackOrder", std::to_string(o));
                out += "</sceneOption>\n";
            }
            out += "</sceneOptions>\n</sceneSeries>\n";
        }
        out += "</sceneSerieses>\n</chapter>\n";
        return out;
    }();
    return bytes;
}

void BM_PugixmlBareParse(benchmark::State& state)
{
    const std::string& bytes = chapterBytes();
    for (auto _ : state) {
        pugi::xml_document doc;
        auto result = doc.load_buffer(bytes.data(), bytes.size(),
                                      pugi::parse_default | pugi::parse_comments | pugi::parse_pi);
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
                                              pugi::parse_default | pugi::parse_comments | pugi::parse_pi
                                                  | pugi::parse_embed_pcdata,
                                              pugi::encoding_auto);
        benchmark::DoNotOptimize(result.status);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PugixmlInPlaceParse)->Unit(benchmark::kMillisecond);

void BM_ReadChapterRecords(benchmark::State& state)
{
    const std::string& bytes = chapterBytes();
    for (auto _ : state) {
        // The loader hands the document the bytes it read, to parse in place; the copy
        // made here only stands in for that read.
        state.PauseTiming();
        std::string fileBytes = bytes;
        state.ResumeTiming();
        auto doc = novel::StoryDocument::parse("XML/chapter_44", std::move(fileBytes), novel::StoryDocument::Lines::Skip);
        novel::ChapterModel chapter;
        auto read = novel::readChapterFile(*doc, 44, chapter);
        if (!read.ok())
            state.SkipWithError(read.error().describe().c_str());
        benchmark::DoNotOptimize(chapter._sceneSeries);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadChapterRecords)->Unit(benchmark::kMillisecond);

// Keeps the median time of each benchmark over its repetitions for the summary (the
// machine is shared: a median holds where a mean follows the slowest runs).
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                auto& all = m_runs[run.benchmark_name()];
                all.push_back(run.GetAdjustedRealTime());
                std::sort(all.begin(), all.end());
                std::size_t n = all.size();
                times[run.benchmark_name()] = n % 2 ? all[n / 2] : (all[n / 2 - 1] + all[n / 2]) / 2;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;

private:
    std::map<std::string, std::vector<double>> m_runs;
};

void reportMemory()
{
    const std::string& bytes = chapterBytes();
    countingBytes = true;
    long long before = liveBytes.load();
    novel::ChapterModel chapter;
    {
        std::string fileBytes = bytes;
        auto doc = novel::StoryDocument::parse("XML/chapter_44", std::move(fileBytes));
        (void)novel::readChapterFile(*doc, 44, chapter);
    }
    long long held = liveBytes.load() - before;
    countingBytes = false;
    std::size_t scenes = 0;
    for (auto& series : *chapter._sceneSeries)
        scenes += series->_scenes ? series->_scenes->size() : 0;
    std::printf("chapter file: %.2f MB, %zu series, %zu scenes\n", static_cast<double>(bytes.size()) / 1e6,
                chapter._sceneSeries->size(), scenes);
    std::printf("loaded chapter memory: %.2f MB = %.2fx the file (budget <= 2.0x)\n", static_cast<double>(held) / 1e6,
                static_cast<double>(held) / static_cast<double>(bytes.size()));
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
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto bare = reporter.times.find("BM_PugixmlBareParse");
    auto inPlace = reporter.times.find("BM_PugixmlInPlaceParse");
    auto records = reporter.times.find("BM_ReadChapterRecords");
    auto end = reporter.times.end();
    double mb = static_cast<double>(chapterBytes().size()) / 1e6;
    // Adjusted times are in the benchmarks' unit, milliseconds.
    auto rate = [mb](double ms) { return mb / (ms / 1e3); };
    if (records != end)
        std::printf("records: %.0f MB/s\n", rate(records->second));
    if (records != end && inPlace != end)
        std::printf("records / in-place parse with the same options: %.2f (budget <= 1.5; parse %.0f MB/s)\n",
                    records->second / inPlace->second, rate(inPlace->second));
    if (records != end && bare != end)
        std::printf("records / default load (copies the bytes first): %.2f (load %.0f MB/s)\n",
                    records->second / bare->second, rate(bare->second));
    reportMemory();
    return 0;
}
