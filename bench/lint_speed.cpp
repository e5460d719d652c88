// `novel lint` on a content folder whose one chapter is a 10 MB chapter, against
// `xmllint --noout` (libxml2-utils) only parsing the same file: each a whole process,
// start included, run in turn so that both see the same machine. Two shapes of chapter
// (big_chapter.h): as authoring tools write it, and one long line whose scenes show
// pictures and play clips that are not there. `novel lint` runs `novel-lint` after its
// own start; `novel-lint` is also timed alone. Prints the ratios of the median times
// (budget: lint at least 3x faster in each shape).
#include "big_chapter.h"
#include "median_reporter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

std::filesystem::path g_folders[2]; // by shape: tools, one line
std::filesystem::path g_novel;
constexpr const char* kShapeNames[2] = {"tools", "one line"};

const std::string& shapeBytes(int shape) { return shape == 0 ? chapterBytes() : oneLineChapterBytes(); }

void write(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A story index with one route, one story and chapter 44, in a folder of each shape.
void writeContent(int shape)
{
    g_folders[shape] = std::filesystem::temp_directory_path() /
        ("novel-lint-speed-" + std::to_string(::getpid()) + "-" + std::to_string(shape));
    auto xml = g_folders[shape] / "Resources" / "XML";
    write(xml / "main.xml",
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<game><gameID>7</gameID><routes><route><routeId>1</routeId>"
          "<stories><story><storyId>10</storyId><routeId>1</routeId><storyName>Big</storyName><storyType>0</storyType>"
          "<storyIsComingSoon>0</storyIsComingSoon><chapters><chapter><chapterId>44</chapterId><storyId>10</storyId>"
          "<chapterTitle>Big</chapterTitle></chapter></chapters></story></stories></route></routes></game>\n");
    write(xml / "chapter_44.xml", shapeBytes(shape));
}

// Runs the program to its end with its output thrown away; false if it could not start.
bool runProgram(const std::vector<std::string>& args)
{
    pid_t child = ::fork();
    if (child == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) != 127;
}

void timeProgram(benchmark::State& state, const std::vector<std::string>& args)
{
    for (auto _ : state)
        if (!runProgram(args)) {
            state.SkipWithError(("cannot run " + args[0]).c_str());
            break;
        }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * shapeBytes(int(state.range(0))).size()));
}

void BM_NovelLint(benchmark::State& state)
{
    timeProgram(state, {g_novel.string(), "lint", "--content", g_folders[state.range(0)].string()});
}
BENCHMARK(BM_NovelLint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// As `novel lint` runs it.
void BM_NovelLintProgram(benchmark::State& state)
{
    ::setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
    timeProgram(state,
                {(g_novel.parent_path() / "novel-lint").string(), "--content", g_folders[state.range(0)].string()});
    ::unsetenv("GLIBC_TUNABLES");
}
BENCHMARK(BM_NovelLintProgram)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_XmllintNoout(benchmark::State& state)
{
    timeProgram(state,
                {"xmllint", "--noout", (g_folders[state.range(0)] / "Resources" / "XML" / "chapter_44.xml").string()});
}
BENCHMARK(BM_XmllintNoout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    char self[4096] = {};
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    g_novel =
        length > 0 ? std::filesystem::path(std::string(self, std::size_t(length))).parent_path() / "novel" : "novel";
    writeContent(0);
    writeContent(1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (int shape = 0; shape < 2; ++shape) {
        const std::string arg = "/" + std::to_string(shape) + "/iterations:5/real_time";
        auto xmllint = reporter.medians.find("BM_XmllintNoout" + arg);
        const double mb = static_cast<double>(shapeBytes(shape).size()) / 1e6;
        if (xmllint == reporter.medians.end())
            continue;
        std::printf("%s: xmllint --noout: %.1f ms (%.0f MB/s)\n", kShapeNames[shape], xmllint->second,
                    mb / (xmllint->second / 1e3));
        for (const char* name : {"novel lint", "novel-lint"}) {
            auto lint = reporter.medians.find(
                (std::string(name) == "novel lint" ? "BM_NovelLint" : "BM_NovelLintProgram") + arg);
            if (lint != reporter.medians.end())
                std::printf("%s: %s: %.1f ms (%.0f MB/s), %.2fx faster than xmllint (budget >= 3)\n",
                            kShapeNames[shape], name, lint->second, mb / (lint->second / 1e3),
                            xmllint->second / lint->second);
        }
    }
    for (const auto& folder : g_folders)
        std::filesystem::remove_all(folder);
    return 0;
}
