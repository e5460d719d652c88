// Index:
//   findStoryTests     the scripts under the given paths
//   TestProcess        one `novel run` child: its folder, its output, its verdict
//   runStoryTests      the pool of children, the lines, coverage and JUnit files
//   junitXml           the report for CI systems
#include "app/story_test_runner.h"

#include "core/markup_escape.h"

#include "app/story_content.h"
#include "app/story_coverage.h"
#include "engine/core/error.h"
#include "engine/core/result.h"
#include "engine/render/text_layout.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

// Handed to posix_spawn so that each child gets this process's environment.
extern char** environ;

namespace novel {

namespace fs = std::filesystem;

namespace {

// Only filters what a folder walk finds; a file named directly is run whatever its ending.
constexpr std::string_view kTestExtension = ".novel-test";

// A file that is missing or cannot be opened gives an empty string, which callers treat as nothing
// written.
std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A failure message holds whatever bytes a script or the game printed; the report stays
// well-formed XML whatever they are: bytes that are not UTF-8, and the two characters
// XML never allows (U+FFFE, U+FFFF), become U+FFFD.
std::string xmlEscaped(std::string_view text)
{
    // Repaired first, so that the search and the escaping below work on valid UTF-8. Both the
    // characters replaced and U+FFFD take three bytes, so the search can go on at `at + 3`.
    std::string utf8 = engine::replacedInvalidUtf8(text);
    for (std::string_view never : {"\xEF\xBF\xBE", "\xEF\xBF\xBF"})
        for (std::size_t at = utf8.find(never); at != std::string::npos; at = utf8.find(never, at + 3))
            utf8.replace(at, 3, "\xEF\xBF\xBD");
    return markupEscaped(utf8, true);
}

// Where the tests' scratch folders go: $TMPDIR, else /tmp, which must exist.
engine::Result<fs::path, engine::Error> temporaryFolder()
{
    // The overload with an error code reports a missing folder as a value instead of throwing.
    std::error_code error;
    fs::path folder = fs::temp_directory_path(error);
    if (error)
        return engine::fail(
            engine::Error {"no folder for temporary files (" + error.message() + "); name one that exists", "TMPDIR"});
    return folder;
}

// Owns the scratch folder, but not the life of the child: the destructor deletes the folder
// without ending or waiting for the process. The child must therefore have been collected by
// waitpid or by stop() before the object goes, and finish() or timedOut() must be called while the
// folder still exists.
class TestProcess {
public:
    // Runs `script` in a scratch folder of `scratchParent`; pid() is -1 when it could not
    // start (startError() says why).
    TestProcess(const StoryTestOptions& options, const fs::path& scratchParent, fs::path script)
        : m_script(std::move(script)), m_started(std::chrono::steady_clock::now())
    {
        // mkdtemp writes the chosen name over the six X's, so it needs a writable string, which
        // afterwards holds the real path.
        std::string pattern = (scratchParent / "novel-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            m_startError = "cannot make a temporary folder in " + scratchParent.string() + ": " + std::strerror(errno);
            return;
        }
        // Set only after the folder has been made; while it is empty, the destructor has nothing
        // to remove.
        m_folder = pattern;
        std::vector<std::string> args = {options.program.string(),
                                         "run",
                                         "--headless",
                                         "--content",
                                         options.content.string(),
                                         "--data",
                                         (m_folder / "data").string(),
                                         "--script",
                                         m_script.string(),
                                         "--coverage-out",
                                         (m_folder / "coverage.json").string()};
        // These pointers lead into the strings of `args`, so `args` must be complete before this
        // loop and stay unchanged until the spawn.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        // The argument array has to end in a null pointer.
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        // With no input to read, a child cannot wait on the terminal or take input meant for the
        // runner.
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        const std::string events = (m_folder / "events.jsonl").string(), errors = (m_folder / "stderr").string();
        // Standard output and standard error go to separate files, because failure() parses the
        // first as one JSON event a line and falls back on the second.
        posix_spawn_file_actions_addopen(&files, 1, events.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&files, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // posix_spawn does not search PATH, so the program must be given as a path. It returns an
        // error number rather than setting errno.
        if (posix_spawn(&m_pid, argv[0], &files, nullptr, argv.data(), environ) != 0) {
            // The pid is unspecified after a failed spawn; -1 is what the caller and stop() test
            // for.
            m_pid = -1;
            m_startError = options.program.string() + " could not be started";
        }
        posix_spawn_file_actions_destroy(&files);
    }
    ~TestProcess()
    {
        std::error_code ignored;
        if (!m_folder.empty())
            fs::remove_all(m_folder, ignored);
    }
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;

    pid_t pid() const { return m_pid; }
    const std::string& startError() const { return m_startError; }
    double secondsRunning() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    }
    // Ends the child at once and waits for it, so that its folder can go.
    void stop() const
    {
        // This guard matters: kill() with -1 would signal every process it is allowed to, and with
        // 0 the runner's own process group.
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        // A signal caught by the runner can interrupt the wait, so it is tried again. Without the
        // wait the killed child would stay a zombie, and the pool's waitpid(-1) would pick it up
        // later.
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // A test that ran past its time: failed, with the last thing it printed.
    StoryTestResult timedOut(double limit) const
    {
        StoryTestResult result;
        result.name = m_script.string();
        result.seconds = secondsRunning();
        // %g drops trailing zeros: a limit of 60 reads "60 s" and 2.5 reads "2.5 s".
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", limit);
        result.failure = m_script.string() + ": did not end within " + seconds + " s";
        // Call stop() first, so that the child is no longer writing to this file.
        std::string last = lastLine(readText(m_folder / "events.jsonl"));
        result.failure += last.empty() ? " (it printed nothing)" : "; its last line: " + last;
        return result;
    }

    // Reads what the finished child left: its verdict and its coverage.
    StoryTestResult finish(int waitStatus, RunCoverage& coverage) const
    {
        StoryTestResult result;
        result.name = m_script.string();
        // Measured when the end is noticed, so it can include part of the pool's pause between
        // polls.
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
        // Follows the shell's convention: 127 when the child never started, its own code after a
        // normal exit, and 128 plus the signal otherwise, so SIGKILL (9) gives 137.
        const int status = m_pid < 0 ? 127
            : WIFEXITED(waitStatus)  ? WEXITSTATUS(waitStatus)
                                     : 128 + WTERMSIG(waitStatus);
        result.passed = status == 0;
        if (!result.passed)
            result.failure = failure(status);
        // Coverage is merged from failed runs too, since the places they reached still count. An
        // empty or missing file is skipped.
        if (auto text = readText(m_folder / "coverage.json"); !text.empty()) {
            // Parsing without exceptions turns a broken file into a discarded value; whatever the
            // merge makes of it, the test's verdict stands.
            auto run = nlohmann::json::parse(text, nullptr, false);
            mergeRunCoverage(run, coverage);
        }
        return result;
    }

private:
    // Skips newlines at the end, then takes the text back to the newline before. For "a\nb\n\n"
    // the end is at index 2 and the newline before it at 1, which gives "b". Lines over 300 bytes
    // are cut and marked with "...".
    static std::string lastLine(const std::string& text)
    {
        std::size_t end = text.find_last_not_of('\n');
        if (end == std::string::npos)
            return "";
        std::size_t start = text.rfind('\n', end);
        std::string line = text.substr(start == std::string::npos ? 0 : start + 1,
                                       end + 1 - (start == std::string::npos ? 0 : start + 1));
        return line.size() > 300 ? line.substr(0, 300) + "..." : line;
    }

    // The first failed expectation or command, in the script's own terms.
    std::string failure(int status) const
    {
        // Looks for the reason in order of detail: the first failure event, then the first line of
        // standard error, then the bare exit status.
        std::istringstream events(readText(m_folder / "events.jsonl"));
        std::string line;
        while (std::getline(events, line)) {
            auto event = nlohmann::json::parse(line, nullptr, false);
            // Lines that do not parse, such as one cut off when the child died, are discarded
            // values and not objects, so they are passed over here.
            if (!event.is_object())
                continue;
            const std::string kind = event.value("event", "");
            // Gives "path:12: " when the event carries a line and "path: " when it does not.
            const std::string at =
                m_script.string() + (event.contains("line") ? ":" + event["line"].dump() : "") + ": ";
            if (kind == "expect_failed")
                return at + "expected " + event.value("expected", "") + ", but " + event.value("actual", "");
            if (kind == "error")
                return at + event.value("text", "");
        }
        std::string errors = readText(m_folder / "stderr");
        if (auto newline = errors.find('\n'); newline != std::string::npos)
            errors.resize(newline);
        // The seven characters dropped are the "novel: " prefix.
        if (!errors.empty())
            return errors.starts_with("novel: ") ? errors.substr(7) : errors;
        return m_script.string() + ": the run ended with status " + std::to_string(status);
    }

    fs::path m_script;
    fs::path m_folder;
    // Stays -1 unless the spawn succeeds, including when the folder could not be made.
    pid_t m_pid = -1;
    std::string m_startError;
    std::chrono::steady_clock::time_point m_started;
};

bool writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

} // namespace

namespace {

// A signal handler may safely write only a few kinds of object; volatile sig_atomic_t is the one
// meant for this.
volatile std::sig_atomic_t g_stopSignal = 0;

// Does no more than record the number; ending children and removing folders is not allowed inside
// a handler, so the pool loop does it.
void noteStopSignal(int signal) { g_stopSignal = signal; }

// SIGINT and SIGTERM end the run between two polls, where its children can still be
// ended and their folders removed; the handlers before are back when it returns.
class StopSignals {
public:
    StopSignals()
    {
        // Cleared before the handlers go in, so that a signal noted in an earlier run does not
        // stop this one.
        g_stopSignal = 0;
        // The flags stay zero, without SA_RESTART, so a blocking call can return with EINTR;
        // stop() allows for that.
        struct sigaction action {};
        action.sa_handler = noteStopSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &m_int);
        ::sigaction(SIGTERM, &action, &m_term);
    }
    ~StopSignals()
    {
        ::sigaction(SIGINT, &m_int, nullptr);
        ::sigaction(SIGTERM, &m_term, nullptr);
    }
    // A copy would put the saved handlers back a second time, and perhaps too early.
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction m_int {};
    struct sigaction m_term {};
};

} // namespace

std::vector<fs::path> findStoryTests(const std::vector<fs::path>& paths)
{
    std::vector<fs::path> found;
    for (const auto& path : paths) {
        std::error_code error;
        if (fs::is_directory(path, error)) {
            for (auto it = fs::recursive_directory_iterator(path, error);
                 !error && it != fs::recursive_directory_iterator(); it.increment(error))
                if (it->is_regular_file(error) && it->path().string().ends_with(kTestExtension))
                    found.push_back(it->path());
        } else if (fs::is_regular_file(path, error)) {
            found.push_back(path);
        }
    }
    // std::unique drops only neighbouring repeats, so the sort must come first. It also fixes the
    // order in which tests start and are reported.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// Every test that did not pass counts as a failure, so "errors" is always 0. The total time is the
// sum of the tests' times, not the time on the clock: four tests of 2 s run side by side still
// give 8.000.
std::string junitXml(const std::vector<StoryTestResult>& results)
{
    int failures = 0;
    double seconds = 0;
    for (const auto& r : results) {
        failures += r.passed ? 0 : 1;
        seconds += r.seconds;
    }
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", seconds);
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<testsuites tests=\"" << results.size() << "\" failures=\"" << failures << "\" time=\"" << time << "\">\n"
        << "  <testsuite name=\"story\" tests=\"" << results.size() << "\" failures=\"" << failures
        << "\" errors=\"0\" time=\"" << time << "\">\n";
    for (const auto& r : results) {
        std::snprintf(time, sizeof time, "%.3f", r.seconds);
        xml << "    <testcase classname=\"story\" name=\"" << xmlEscaped(r.name) << "\" time=\"" << time << "\"";
        if (r.passed)
            xml << "/>\n";
        else
            xml << ">\n      <failure message=\"" << xmlEscaped(r.failure) << "\">" << xmlEscaped(r.failure)
                << "</failure>\n    </testcase>\n";
    }
    xml << "  </testsuite>\n</testsuites>\n";
    return xml.str();
}

// Returns 0 when all passed; 1 for a failed test, no scripts, no temporary folder or a report that
// cannot be written; 2 for arguments it cannot use; and 128 plus the signal when stopped. Each
// turn of the loop fills free places, collects one ended child or checks the time limits, then
// prints the results that are next in order.
int runStoryTests(const StoryTestOptions& options, std::ostream& out, std::ostream& err)
{
    auto paths = options.paths;
    if (paths.empty())
        paths.push_back(options.content / "tests");
    for (const auto& p : paths)
        if (std::error_code error; !fs::exists(p, error)) {
            err << "novel: " << p.string() << ": no such file or folder\n";
            return 2;
        }
    const auto scripts = findStoryTests(paths);
    if (scripts.empty()) {
        // Nothing ran, so nothing passed: a run that checks nothing must not look green.
        err << "novel: no " << kTestExtension << " scripts in";
        for (const auto& p : paths)
            err << ' ' << p.string();
        err << '\n';
        return 1;
    }
    // Checked before anything starts, so a wrong name does not surface only after the whole run.
    if (!options.coverageFile.empty() && !options.coverageFile.ends_with(".json") &&
        !options.coverageFile.ends_with(".html")) {
        err << "novel: --coverage wants FILE.json or FILE.html, not " << options.coverageFile << '\n';
        return 2;
    }
    // hardware_concurrency() may return 0 when the count is unknown. At least one job is needed,
    // or the loop below would start nothing and never end.
    const std::size_t jobs = std::max(1, options.jobs > 0 ? options.jobs : int(std::thread::hardware_concurrency()));
    const auto scratchParent = temporaryFolder();
    if (!scratchParent.ok()) {
        err << "novel: " << scratchParent.error().describe() << '\n';
        return 1;
    }

    // Declared before `running`, so it is destroyed after it: the handlers are still in place
    // while leftover folders are removed.
    StopSignals stopSignals;
    // Sized up front so that each run stores its result at its script's index, in whatever order
    // the runs end.
    std::vector<StoryTestResult> results(scripts.size());
    std::vector<bool> done(scripts.size(), false);
    // Keyed by pid, because that is what waitpid returns; the number beside the process is its
    // script's index.
    std::map<pid_t, std::pair<std::size_t, std::unique_ptr<TestProcess>>> running;
    RunCoverage coverage;
    // `next` is the first script not yet started and `printed` the first not yet reported, so
    // `printed` never passes `next`.
    std::size_t next = 0, printed = 0;
    while (printed < scripts.size()) {
        while (running.size() < jobs && next < scripts.size()) {
            auto process = std::make_unique<TestProcess>(options, *scratchParent, scripts[next]);
            if (process->pid() < 0) {
                // 127 << 8 is the wait status of a normal exit with code 127. The failure text
                // finish() finds is replaced on the next line, since only startError() knows the
                // cause.
                results[next] = process->finish(127 << 8, coverage);
                results[next].failure = scripts[next].string() + ": " + process->startError();
                done[next] = true;
            } else {
                // Read before the move: inside one call, the pointer could be moved away before
                // pid() is evaluated.
                pid_t pid = process->pid();
                running.emplace(pid, std::make_pair(next, std::move(process)));
            }
            ++next;
        }
        if (!running.empty()) {
            int status = 0;
            // WNOHANG returns 0 at once when no child has ended, which leaves time to look at
            // signals and time limits. A pid that is not in the map is ignored.
            pid_t pid = waitpid(-1, &status, WNOHANG);
            auto it = pid > 0 ? running.find(pid) : running.end();
            if (it != running.end()) {
                // Both names refer into the map entry, so they must not be used after the erase.
                // The erase also deletes the scratch folder, which is why finish() has to read it
                // first.
                auto& [index, process] = it->second;
                results[index] = process->finish(status, coverage);
                done[index] = true;
                running.erase(it);
            } else if (pid <= 0) {
                if (g_stopSignal != 0) {
                    // Asked to stop: no child is left running and no folder behind.
                    for (auto& entry : running)
                        entry.second.second->stop();
                    // The return value leaves no more use for the folders; clearing the map runs
                    // the destructors that delete them, after every child has been stopped.
                    running.clear();
                    const int signal = g_stopSignal;
                    err << "novel: stopped by signal " << signal << "; " << printed << " of " << scripts.size()
                        << " tests reported\n";
                    // SIGINT (2) gives 130 and SIGTERM (15) gives 143.
                    return 128 + signal;
                }
                // Advanced by hand, because erasing an entry makes its iterator invalid; erase()
                // returns the one to go on with.
                for (auto entry = running.begin(); entry != running.end();) {
                    auto& [index, process] = entry->second;
                    if (process->secondsRunning() <= options.timeoutSeconds) {
                        ++entry;
                        continue;
                    }
                    // The order counts: stopping ends the output, timedOut() reads it, and the
                    // erase then removes it.
                    process->stop();
                    results[index] = process->timedOut(options.timeoutSeconds);
                    done[index] = true;
                    entry = running.erase(entry);
                }
                // Keeps the polling from using a whole core; it is reached only when no child had
                // ended.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        // Lines in the order of the files, whatever order the runs end in.
        for (; printed < scripts.size() && done[printed]; ++printed) {
            const auto& r = results[printed];
            char time[32];
            std::snprintf(time, sizeof time, "%.2f s", r.seconds);
            // If the second script ends before the first, its line waits until the first is done.
            // The flush shows each line at once even when the output is a pipe.
            out << (r.passed ? "ok   " + r.name : "FAIL " + r.failure) << " (" << time << ")\n" << std::flush;
        }
    }

    int passed = 0, failed = 0;
    for (const auto& r : results)
        (r.passed ? passed : failed) += 1;
    out << passed << " passed, " << failed << " failed\n";

    // A report that cannot be written turns a passing run into 1, yet the remaining report is
    // still attempted.
    int status = failed > 0 ? 1 : 0;
    if (!options.junitFile.empty() && !writeFile(options.junitFile, junitXml(results))) {
        err << "novel: cannot write " << options.junitFile << '\n';
        status = 1;
    }
    if (!options.coverageFile.empty()) {
        // The totals come from the story files, read afresh here; the runs supply only what was
        // reached.
        const StoryCoverage story = computeCoverage(readStoryContent(options.content), coverage);
        // The ending was checked at the start, so anything that is not .html is .json.
        const std::string text =
            options.coverageFile.ends_with(".html") ? coverageHtml(story) : coverageJson(story).dump(2) + "\n";
        if (!writeFile(options.coverageFile, text)) {
            err << "novel: cannot write " << options.coverageFile << '\n';
            status = 1;
        } else {
            out << "coverage: " << story.options.reached << " of " << story.options.total << " options, "
                << story.scenes.reached << " of " << story.scenes.total << " scenes, " << story.series.reached << " of "
                << story.series.total << " series, " << story.chapters.reached << " of " << story.chapters.total
                << " chapters -> " << options.coverageFile << '\n';
        }
    }
    return status;
}

} // namespace novel
