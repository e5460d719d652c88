// The three programs from the outside: exit statuses (0 success, 1 the work failed, 2 bad
// usage), help on standard output, and a headless run driven line by line through a
// pipe while the story changes on disk.
#include "run_program.h"
#include "support/chapter_text.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using novel::testing::TempFolder;

using novel::testing::Finished;
using novel::testing::readFile;
using novel::testing::runShell;

const std::string kBin = novel::testing::kProgramFolder;

// Each case runs one shell command and checks its status plus one fragment on each stream. The
// cases share one scratch folder, which also holds the data folder given to the runs.
TEST(CommandLine, ExitStatusesAndWhereHelpGoes)
{
    TempFolder scratch;
    // The prefs line comes after the screenshot, so its event shows whether the run went on past a
    // failed one.
    scratch.write("shot.script", "frames 1\nscreenshot shot.png\nprefs\n");
    scratch.write("bad.script", "frames 1\ndance\n");
    scratch.write("nowhere.script", "play 9999\n");
    const std::string content =
        " --content " + std::string(NOVEL_TEST_CONTENT_DIR) + " --data " + (scratch.path() / "data").string() + " ";
    const std::string novel = kBin + "novel", run = novel + " run --headless" + content + "--script ";
    struct Case {
        std::string command;
        int status;
        std::string inOut; // expected on standard output ("" for no check)
        std::string inErr; // expected on standard error
    };
    const Case cases[] = {
        {novel + " --version", 0, "novel ", ""},
        {novel + " --help", 0, "--keep-going", ""}, // every command's options, not only their names
        {novel + " help", 0, "--partial", ""},
        {novel + " help graph", 0, "route:NAME", ""},
        {novel + " help dance", 2, "", "no command named 'dance'"},
        {novel + " --bogus", 2, "", "--bogus"},
        {novel + " run --script x", 2, "", "--headless"},
        {run + (scratch.path() / "bad.script").string(), 2, "", "bad.script:2: unknown command 'dance'"},
        {run + (scratch.path() / "shot.script").string(), 1, "\"event\":\"error\"", ""},
        {run + (scratch.path() / "shot.script").string() + " --keep-going", 1, "\"event\":\"prefs\"", ""},
        {run + (scratch.path() / "shot.script").string() + " --render", 0, "\"event\":\"prefs\"", ""},
        {run + "- --chapter 9999", 2, "no catalogue start (a locked or unknown chapter): give --series", ""},
        // A script names the position in its own words.
        {run + (scratch.path() / "nowhere.script").string(), 1, "unknown chapter): write play CHAPTER SERIES SCENE",
         ""},
        {novel + " lint --content " + (scratch.path() / "nothing").string(), 1, "the story index is missing", ""},
        {kBin + "novel-server --version", 0, "novel-server ", ""},
        {kBin + "novel-server --help", 0, "--listen", ""},
        {kBin + "novel-server --bogus", 2, "", "--bogus"},
        {kBin + "novel-server --listen nowhere", 2, "", "--listen wants HOST:PORT"},
        {kBin + "novel-content --version", 0, "novel-content ", ""},
        {kBin + "novel-content --help", 0, "usage: novel-content", ""},
        {kBin + "novel-content --bogus", 2, "", "unexpected argument"},
    };
    for (const auto& c : cases) {
        auto done = runShell("cd " + scratch.path().string() + " && " + c.command, scratch);
        EXPECT_EQ(done.status, c.status) << c.command << "\n" << done.out << done.err;
        // An empty fragment is found at position 0 of any text, so it passes without checking
        // anything.
        EXPECT_NE(done.out.find(c.inOut), std::string::npos) << c.command << "\nstdout: " << done.out;
        EXPECT_NE(done.err.find(c.inErr), std::string::npos) << c.command << "\nstderr: " << done.err;
    }
    // A screenshot that failed stops the run unless it keeps going.
    auto stopped = runShell(run + (scratch.path() / "shot.script").string(), scratch);
    EXPECT_EQ(stopped.out.find("\"event\":\"prefs\""), std::string::npos) << stopped.out;
}

// A child process with a pipe to its standard input and one from its standard output.
class Child {
public:
    // Forks and runs args[0], which has to be a path since execv does not search PATH. Standard
    // error stays shared with the test.
    explicit Child(std::vector<std::string> args)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            throw std::runtime_error("pipe");
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            // A writing end left open here would keep the child's own input from ever reaching end
            // of file.
            close(in[1]);
            close(out[0]);
            // execv wants a null-terminated list of mutable pointers; these point into args, which
            // lives until the program is replaced.
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and buffered output
            // copied from the test process; 127 is the shell's status for a command not found.
            _exit(127);
        }
        // The parent drops the child's ends; holding out[1] would keep read from reporting end of
        // file once the child exits.
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        m_out = out[0];
    }
    ~Child()
    {
        if (m_in >= 0)
            close(m_in);
        close(m_out);
        // 0 means still running; a finished child is reaped by this same call and needs no kill.
        if (m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    void send(const std::string& text) { ASSERT_EQ(write(m_in, text.data(), text.size()), ssize_t(text.size())); }
    // Gives the child end of file on its input. The -1 keeps the destructor from closing the same
    // number again, when it might belong to another file.
    void closeInput()
    {
        close(m_in);
        m_in = -1;
    }
    // Reads until `wanted` has come (true) or the child ends or 20 s pass (false).
    bool readUntil(const std::string& wanted)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Text already buffered is searched before more is read, so output that arrived together
        // with an earlier match is still found.
        while (m_seen.find(wanted, m_from) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            pollfd p {m_out, POLLIN, 0};
            // Waits at most 200 ms at a time, so a silent child still lets the deadline be
            // checked; a timeout or an interrupted poll goes round again.
            if (::poll(&p, 1, 200) <= 0)
                continue;
            char buffer[4096];
            ssize_t got = read(m_out, buffer, sizeof buffer);
            if (got <= 0)
                return false;
            m_seen.append(buffer, std::size_t(got));
        }
        // Later searches begin after this match: a two-letter text found at offset 10 moves the
        // start to 12. Waits therefore have to be written in the order the output comes.
        m_from = m_seen.find(wanted, m_from) + wanted.size();
        return true;
    }
    const std::string& seen() const { return m_seen; }

private:
    pid_t m_pid = -1;
    int m_in = -1, m_out = -1;
    std::string m_seen;
    std::size_t m_from = 0;
};

// A copy of the demo story's text beside links to its pictures, clips and movie.
std::filesystem::path storyCopy(const TempFolder& folder)
{
    namespace fs = std::filesystem;
    const fs::path demo = NOVEL_TEST_CONTENT_DIR, copy = folder.path() / "content";
    fs::create_directories(copy / "Resources");
    // A real copy, since the test edits these files; through a link the edits would reach the demo
    // story itself.
    fs::copy(demo / "Resources" / "XML", copy / "Resources" / "XML", fs::copy_options::recursive);
    for (const char* part : {"AudioClips", "Art", "game_settings.json"})
        fs::create_symlink(demo / "Resources" / part, copy / "Resources" / part);
    fs::create_symlink(demo / "StreamingAssets", copy / "StreamingAssets");
    return copy;
}

// Changes the first occurrence only, and leaves the file untouched when `from` is missing.
void replaceInFile(const std::filesystem::path& path, const std::string& from, const std::string& to)
{
    std::string text = readFile(path);
    auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    // The temporary stream closes at the end of this statement, so the new text is written out
    // before the caller sends its next command.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(CommandLine, ScriptFromAPipeRunsEachLineAsItArrivesAndReloadsTheStory)
{
    TempFolder folder;
    const auto content = storyCopy(folder);
    const auto chapter = content / "Resources" / "XML" / "chapter_43.xml";
    const std::string before = novel::testing::openingWordsOfChapter(chapter), after = "Rewritten while it plays";
    ASSERT_FALSE(before.empty()) << chapter;
    Child novel({kBin + "novel", "run", "--headless", "--content", content.string(), "--data",
                 (folder.path() / "data").string(), "--chapter", "43", "--script", "-"});
    // The first tap ends the chapter's opening fade and shows its picture; the second
    // reads on to the first line.
    novel.send("set firstName text Ada\nset lastName text Lee\nframes 2\nclick ScreenTapTrigger\nframes 2\n"
               "click ScreenTapTrigger\nframes 2\n");
    ASSERT_TRUE(novel.readUntil(before)) << novel.seen();

    // A broken edit keeps the story in play and says where it broke.
    replaceInFile(chapter, "</sceneSeries>", "</sceneSerie>");
    novel.send("reload\n");
    ASSERT_TRUE(novel.readUntil("\"event\":\"reload\",\"ok\":false,\"error\":\"XML/chapter_43:")) << novel.seen();

    replaceInFile(chapter, "</sceneSerie>", "</sceneSeries>");
    replaceInFile(chapter, before, after);
    novel.send("reload\nframes 2\n");
    ASSERT_TRUE(novel.readUntil("\"event\":\"reload\",\"ok\":true")) << novel.seen();
    ASSERT_TRUE(novel.readUntil("{\"event\":\"scene\",\"name\":\"Game_Play\"}")) << novel.seen();
    ASSERT_TRUE(novel.readUntil(after)) << novel.seen();
    novel.send("quit\n");
    novel.closeInput();
    EXPECT_TRUE(novel.readUntil("{\"event\":\"quit\"}")) << novel.seen();
}

} // namespace
