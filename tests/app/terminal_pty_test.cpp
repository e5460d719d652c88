// `novel play --text` on a real pseudo-terminal, as a person at a terminal would use it:
// colours unless NO_COLOR is set, a number and Enter to open a screen, Escape to go
// back, q to quit through the game.
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Drives the built game in a child process on a pseudo-terminal. The constructor forks and starts
// it; a test then alternates waitFor and send, and ends with exitStatus, which reaps the child.
// Output gathers in m_seen, while m_cursor marks the end of the last match, so each wait looks
// only at what came after the one before. m_exited tells the destructor whether the child still
// has to be killed and reaped.
class PtyGame {
public:
    PtyGame(const std::filesystem::path& data, bool noColor)
    {
        // forkpty returns twice: 0 in the child, whose standard streams are the terminal, and the
        // child's pid in the parent, where m_fd is the controlling end.
        m_pid = forkpty(&m_fd, nullptr, nullptr, nullptr);
        if (m_pid == 0) {
            setenv("TERM", "xterm-256color", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // The child inherits the test runner's environment, so NO_COLOR is removed as
            // deliberately as it is set.
            if (noColor)
                setenv("NO_COLOR", "1", 1);
            else
                unsetenv("NO_COLOR");
            std::string novel = std::string(NOVEL_BINARY_DIR) + "/bin/novel";
            std::string content = novel::testing::TestWorld::demoContent().string();
            execl(novel.c_str(), novel.c_str(), "play", "--text", "--no-typing", "--content", content.c_str(), "--data",
                  data.c_str(), static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers and buffered output
            // copied from the test process.
            _exit(127);
        }
    }
    ~PtyGame()
    {
        // A pid of -1 would make kill signal every process it may, and a reaped pid may already
        // belong to another process.
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_fd >= 0)
            close(m_fd);
    }

    // Reads until `text` has been shown (true) or the seconds pass.
    bool waitFor(const std::string& text, double seconds = 20)
    {
        auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (m_seen.find(text, m_cursor) == std::string::npos) {
            if (Clock::now() > until)
                return false;
            pollfd p {m_fd, POLLIN, 0};
            // Waiting in slices of 50 ms lets the loop check its deadline even when the game
            // prints nothing.
            if (poll(&p, 1, 50) > 0) {
                char buffer[4096];
                ssize_t n = read(m_fd, buffer, sizeof buffer);
                if (n <= 0)
                    return false;
                m_seen.append(buffer, std::size_t(n));
            }
        }
        // Stepping past the match matters for repeated words: the second wait for "Quit" must find
        // the menu drawn after Escape, not the first one.
        m_cursor = m_seen.find(text, m_cursor) + text.size();
        return true;
    }
    void send(const std::string& keys) { ASSERT_EQ(write(m_fd, keys.data(), keys.size()), ssize_t(keys.size())); }
    int exitStatus(double seconds = 10)
    {
        auto until = Clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        // Output is still drained here, since a child blocked on a full terminal buffer would
        // never exit.
        while (Clock::now() < until) {
            char buffer[4096];
            pollfd p {m_fd, POLLIN, 0};
            if (poll(&p, 1, 50) > 0 && read(m_fd, buffer, sizeof buffer) > 0)
                m_seen.append(buffer);
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_exited = true;
                // -1 means ended by a signal and -2, below, still running at the deadline, so
                // neither passes for a clean 0.
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
        return -2;
    }
    const std::string& seen() const { return m_seen; }

private:
    int m_fd = -1;
    pid_t m_pid = -1;
    bool m_exited = false;
    std::string m_seen;
    std::size_t m_cursor = 0;
};

} // namespace

TEST(TerminalOnAPty, OpensAScreenGoesBackWithEscapeAndQuits)
{
    for (bool noColor : {false, true}) {
        SCOPED_TRACE(noColor ? "NO_COLOR" : "colours");
        novel::testing::TempFolder data;
        // A player who has named themself and seen the intro starts at the main menu.
        {
            std::string novel = std::string(NOVEL_BINARY_DIR) + "/bin/novel";
            // The quoted 'EOF' keeps the shell from expanding anything in the script lines.
            std::string command = novel + " run --headless --content '" +
                novel::testing::TestWorld::demoContent().string() + "' --data '" + data.path().string() +
                "' --script - >/dev/null <<'EOF'\n" +
                "set firstName text Aki\nset lastName text Mori\nset movieHasPlayed int 1\nquit\nEOF";
            ASSERT_EQ(std::system(command.c_str()), 0);
        }
        PtyGame game(data.path(), noColor);
        ASSERT_TRUE(game.waitFor("Welcome, Aki Mori")) << game.seen();
        ASSERT_TRUE(game.waitFor("Settings")) << game.seen();
        ASSERT_TRUE(game.waitFor("Quit")) << game.seen();
        game.send("5\r");
        ASSERT_TRUE(game.waitFor("Main Settings ==")) << game.seen();
        ASSERT_TRUE(game.waitFor("Music volume: ")) << game.seen();
        game.send("\x1b\r");
        ASSERT_TRUE(game.waitFor("Main Menu ==")) << game.seen();
        ASSERT_TRUE(game.waitFor("Quit")) << game.seen();
        game.send("q\r");
        EXPECT_EQ(game.exitStatus(), 0) << game.seen();
        EXPECT_EQ(game.seen().find("\x1b[") != std::string::npos, !noColor) << game.seen();
    }
}
