// Runs that open no window and measure no text (a headless start, graph) never map a
// plug-in or the window and font libraries: the window plug-in is opened the first time
// something draws or measures text (lint only for a line its font-file bounds cannot
// prove fits).
#include "app/command_line.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using novel::testing::TempFolder;

// A plug-in or the window library among what this process has mapped, or "".
std::string mappedWindowLibrary()
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libSDL2") != std::string::npos || line.find("/lib/novel/") != std::string::npos)
            return line.substr(line.rfind(' ') + 1);
    return "";
}

// Runs the command line in this process, its output kept out of the test's, and exits
// 0 when it ended well and mapped no window library, else 1 saying what it found.
[[noreturn]] void runAndReport(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    std::ostringstream ignored;
    std::streambuf* out = std::cout.rdbuf(ignored.rdbuf());
    int status = novel::runCommandLine(int(argv.size()), argv.data());
    std::cout.rdbuf(out);
    std::string mapped = mappedWindowLibrary();
    if (!mapped.empty())
        std::fprintf(stderr, "mapped %s\n", mapped.c_str());
    if (status != 0)
        std::fprintf(stderr, "exit status %d\n", status);
    std::fflush(stderr);
    std::_Exit(status == 0 && mapped.empty() ? 0 : 1);
}

TEST(StartLibraries, AHeadlessStartAndTheGraphMapNoWindowOrFontLibrary)
{
    // Each case in a fresh process, so that nothing an earlier test drew is mapped.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder folder;
    const std::string content = NOVEL_TEST_CONTENT_DIR, data = folder.path().string();
    const std::string script = folder.write("one.txt", "frames 1\n").string();
    const std::string dot = (folder.path() / "story.dot").string();
    const std::vector<std::vector<std::string>> cases = {
        {"novel", "run", "--headless", "--content", content, "--data", data, "--script", script},
        {"novel", "graph", "--content", content, "-o", dot},
    };
    for (const auto& args : cases)
        EXPECT_EXIT(runAndReport(args), ::testing::ExitedWithCode(0), "^$") << args[1];
}

} // namespace
