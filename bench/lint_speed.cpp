// `novel lint` on a content folder whose one chapter is the 10 MB chapter, against
// `xmllint --noout` (libxml2-utils) only parsing the same file: each a whole process,
// start included, run in turn so that both see the same machine. `novel lint` runs
// `novel-lint` after its own start; `novel-lint` is also timed alone. Prints the
// ratios of the median times (budget: lint at least 3x faster).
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

std::filesystem::path g_folder;
std::filesystem::path g_novel;

void write(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A story index with one route, one story and chapter 44.
void writeContent()
{
    g_folder = std::filesystem::temp_directory_path() / ("novel-lint-speed-" + std::to_string(::getpid()));
    auto xml = g_folder / "Resources" / "XML";
    write(xml / "main.xml",
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<game><gameID>7</gameID><routes><route><routeId>1</routeId>"
          "<stories><story><storyId>10</storyId><routeId>1</routeId><storyName>Big</storyName><storyType>0</storyType>"
          "<storyIsComingSoon>0</storyIsComingSoon><chapters><chapter><chapterId>44</chapterId><storyId>10</storyId>"
          "<chapterTitle>Big</chapterTitle></chapter></chapters></story></stories></route></routes></game>\n");
    write(xml / "chapter_44.xml", chapterBytes());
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
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * chapterBytes().size()));
}

void BM_NovelLint(benchmark::State& state)
{
    timeProgram(state, {g_novel.string(), "lint", "--content", g_folder.string()});
}
BENCHMARK(BM_NovelLint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// As `novel lint` runs it.
void BM_NovelLintProgram(benchmark::State& state)
{
    ::setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
    timeProgram(state, {(g_novel.parent_path() / "novel-lint").string(), "--content", g_folder.string()});
    ::unsetenv("GLIBC_TUNABLES");
}
BENCHMARK(BM_NovelLintProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_XmllintNoout(benchmark::State& state)
{
    timeProgram(state, {"xmllint", "--noout", (g_folder / "Resources" / "XML" / "chapter_44.xml").string()});
}
BENCHMARK(BM_XmllintNoout)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    char self[4096] = {};
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    g_novel =
        length > 0 ? std::filesystem::path(std::string(self, std::size_t(length))).parent_path() / "novel" : "novel";
    writeContent();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto xmllint = reporter.medians.find("BM_XmllintNoout/iterations:5/real_time");
    double mb = static_cast<double>(chapterBytes().size()) / 1e6;
    if (xmllint != reporter.medians.end()) {
        std::printf("xmllint --noout: %.1f ms (%.0f MB/s)\n", xmllint->second, mb / (xmllint->second / 1e3));
        for (const char* name : {"novel lint", "novel-lint"}) {
            auto lint =
                reporter.medians.find(std::string(name) == "novel lint" ? "BM_NovelLint/iterations:5/real_time"
                                                                        : "BM_NovelLintProgram/iterations:5/real_time");
            if (lint != reporter.medians.end())
                std::printf("%s: %.1f ms (%.0f MB/s), %.2fx faster than xmllint (budget >= 3)\n", name, lint->second,
                            mb / (lint->second / 1e3), xmllint->second / lint->second);
        }
    }
    std::filesystem::remove_all(g_folder);
    return 0;
}
