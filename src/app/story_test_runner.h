#pragma once
// `novel test`: every story test script (*.novel-test) found under the paths given (the
// content's tests/ folder by default), each played headless by its own `novel run`
// process with a fresh data folder, several at once. One line a test in the order of the
// files, then "N passed, N failed"; optionally story coverage (JSON or HTML) and a
// JUnit XML report for CI systems.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace novel {

struct StoryTestOptions {
    std::filesystem::path content;
    std::vector<std::filesystem::path> paths; // files or folders; empty: content/tests
    int jobs = 0;                             // 0: one per processor
    std::string coverageFile;                 // .json or .html; empty: none
    std::string junitFile;                    // empty: none
    std::filesystem::path program;            // the `novel` program that runs each test
    double timeoutSeconds = 300;              // wall time a test may take before it fails
};

struct StoryTestResult {
    std::string name; // the script's path as shown
    bool passed = false;
    std::string failure; // "file:line: what" for a failed test
    double seconds = 0;
};

// The scripts the paths name, sorted; folders searched through.
std::vector<std::filesystem::path> findStoryTests(const std::vector<std::filesystem::path>& paths);

// Exit status: 0 all passed, 1 a test failed (or coverage could not be written), 2 no
// tests found or a bad option.
int runStoryTests(const StoryTestOptions& options, std::ostream& out, std::ostream& err);

// The JUnit XML of a run.
std::string junitXml(const std::vector<StoryTestResult>& results);

} // namespace novel
