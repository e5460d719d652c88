#pragma once
// A novel-server program run as a child process for the tests, its stderr read line by
// line.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace novel::server::testing {

inline const std::string kProgram = std::string(NOVEL_BINARY_DIR) + "/bin/novel-server";

class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> arguments)
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(pipeFds[1], STDERR_FILENO);
            close(pipeFds[0]);
            close(pipeFds[1]);
            std::vector<char*> argv {const_cast<char*>(kProgram.c_str())};
            for (auto& argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(kProgram.c_str(), argv.data());
            _exit(127);
        }
        close(pipeFds[1]);
        m_stderr = pipeFds[0];
    }
    ~ServerProcess()
    {
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_drainer.joinable())
            m_drainer.join();
        if (m_stderr >= 0)
            close(m_stderr);
    }

    // Reads stderr until a line matches (or the program ends, or 10 s pass).
    std::optional<std::smatch> waitForLine(const std::regex& pattern)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            auto newline = m_buffer.find('\n');
            if (newline != std::string::npos) {
                m_lines.push_back(m_buffer.substr(0, newline));
                m_buffer.erase(0, newline + 1);
                std::smatch match;
                if (std::regex_search(m_lines.back(), match, pattern))
                    return match;
                continue;
            }
            char chunk[512];
            ssize_t got = read(m_stderr, chunk, sizeof chunk);
            if (got <= 0)
                return std::nullopt;
            m_buffer.append(chunk, static_cast<std::size_t>(got));
        }
        return std::nullopt;
    }

    // The exit status once the program has ended by itself (within 10 s), else -1.
    int exitStatus()
    {
        for (int i = 0; i < 1000; ++i) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_reaped = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    // Keeps reading stderr on a thread of its own, so that a busy server never waits on
    // a full pipe, counting the lines that hold `marker`; waitForLine is not to be used
    // after this.
    void drainInBackground(std::string marker = "")
    {
        m_drainer = std::thread([this, marker] {
            std::string pending = m_buffer;
            char chunk[4096];
            ssize_t got = 0;
            while ((got = read(m_stderr, chunk, sizeof chunk)) > 0) {
                pending.append(chunk, static_cast<std::size_t>(got));
                std::size_t newline = 0;
                while ((newline = pending.find('\n')) != std::string::npos) {
                    if (!marker.empty() && pending.substr(0, newline).find(marker) != std::string::npos)
                        ++m_marked;
                    pending.erase(0, newline + 1);
                }
            }
        });
    }
    // Lines seen with the marker since drainInBackground.
    int markedLines() const { return m_marked; }

    pid_t pid() const { return m_pid; }
    std::string allOutput()
    {
        std::string text;
        for (const auto& line : m_lines)
            text += line + "\n";
        return text + m_buffer;
    }

private:
    pid_t m_pid = -1;
    int m_stderr = -1;
    bool m_reaped = false;
    std::string m_buffer;
    std::vector<std::string> m_lines;
    std::thread m_drainer;
    std::atomic<int> m_marked {0};
};

} // namespace novel::server::testing
