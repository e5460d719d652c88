#pragma once
// Runs the novel program as a child process: a headless script on its standard input,
// its standard output and error read back, optionally killed after a delay.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace novel::testing {

inline std::filesystem::path novelProgram() { return std::filesystem::path(NOVEL_BINARY_DIR) / "bin" / "novel"; }

struct NovelRun {
    int status = -1;     // exit status, or -1 when killed
    bool killed = false; // ended by our SIGKILL
    std::string out, err;
};

class NovelProcess {
public:
    NovelProcess(const std::vector<std::string>& args, const std::string& script)
    {
        int in[2], out[2], err[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
                ::close(fd);
            std::vector<std::string> all = {novelProgram().string()};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (auto& a : all)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        // The script is fed while the output is read (finish), since the program runs each
        // line as it arrives and a long script does not fit the pipe: writing it all first
        // would wait on a child that waits on its full output pipe.
        m_in = in[1];
        // A child killed mid-script must not take the test down with SIGPIPE.
        ::signal(SIGPIPE, SIG_IGN);
        ::fcntl(m_in, F_SETFL, ::fcntl(m_in, F_GETFL) | O_NONBLOCK);
        m_script = script;
        m_out = out[0];
        m_err = err[0];
    }
    ~NovelProcess()
    {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_in >= 0)
            ::close(m_in);
        if (m_out >= 0)
            ::close(m_out);
        if (m_err >= 0)
            ::close(m_err);
    }
    NovelProcess(const NovelProcess&) = delete;
    NovelProcess& operator=(const NovelProcess&) = delete;

    // Reads its output until it ends by itself, or until `killAfter` has passed, when
    // it is killed.
    NovelRun finish(std::optional<std::chrono::microseconds> killAfter = std::nullopt,
                    std::chrono::seconds limit = std::chrono::seconds(60))
    {
        NovelRun run;
        auto started = std::chrono::steady_clock::now();
        auto deadline = started +
            (killAfter ? std::chrono::duration_cast<std::chrono::steady_clock::duration>(*killAfter)
                       : std::chrono::duration_cast<std::chrono::steady_clock::duration>(limit));
        bool outOpen = true, errOpen = true;
        while (outOpen || errOpen) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 && !run.killed) {
                ::kill(m_pid, SIGKILL);
                run.killed = true;
            }
            pollfd fds[3] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}, {m_in, POLLOUT, 0}};
            int timeout = run.killed ? 1000 : int(std::max<long>(1, left.count()));
            if (::poll(fds, m_in >= 0 ? 3 : 2, timeout) < 0)
                break;
            if (m_in >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
                auto n = ::write(m_in, m_script.data() + m_written, m_script.size() - m_written);
                if (n > 0)
                    m_written += std::size_t(n);
                if (n < 0 && errno != EAGAIN && errno != EINTR)
                    m_written = m_script.size(); // the child is gone
                if (m_written >= m_script.size()) {
                    ::close(m_in);
                    m_in = -1;
                }
            }
            char buffer[65536];
            auto drain = [&](pollfd& p, bool& open, std::string& into) {
                if (!open || !(p.revents & (POLLIN | POLLHUP)))
                    return;
                auto n = ::read(p.fd, buffer, sizeof buffer);
                if (n <= 0)
                    open = false;
                else
                    into.append(buffer, std::size_t(n));
            };
            drain(fds[0], outOpen, run.out);
            drain(fds[1], errOpen, run.err);
        }
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_reaped = true;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            run.killed = true;
        return run;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1, m_out = -1, m_err = -1;
    std::string m_script;
    std::size_t m_written = 0;
    bool m_reaped = false;
};

} // namespace novel::testing
