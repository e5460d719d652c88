// The novel-server program itself: its command line, HTTPS, and a clean stop on
// SIGTERM.
#include "store_fixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

namespace novel::server::testing {
namespace {

const std::string kProgram = std::string(NOVEL_BINARY_DIR) + "/bin/novel-server";

// A running novel-server whose stderr is read line by line.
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
            std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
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
};

class ServerProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kProgram))
            GTEST_SKIP() << kProgram << " is not built";
    }
    std::vector<std::string> baseArguments()
    {
        return {"--listen", "127.0.0.1:0", "--db", "sqlite:" + (m_folder.path() / "accounts.db").string(),
            "--hash-memory", "19", "--hash-iterations", "2"};
    }
    TempFolder m_folder;
};

const std::regex kListening(R"(listening on (https?)://127\.0\.0\.1:(\d+))");

TEST_F(ServerProgram, ServesAndStopsCleanlyOnSigterm)
{
    ServerProcess server(baseArguments());
    auto listening = server.waitForLine(kListening);
    ASSERT_TRUE(listening) << server.allOutput();
    httplib::Client client("127.0.0.1", std::stoi((*listening)[2]));
    auto answer = client.Post("/?/ApiUsers/authenticate", "username=kim&password=secret1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, R"({"userid":0})");
    ASSERT_TRUE(server.waitForLine(std::regex("POST /ApiUsers/authenticate 200")));

    kill(server.pid(), SIGTERM);
    EXPECT_TRUE(server.waitForLine(std::regex("novel-server: stopped"))) << server.allOutput();
    EXPECT_EQ(server.exitStatus(), 0);
    EXPECT_TRUE(std::filesystem::exists(m_folder.path() / "accounts.db"));
}

TEST_F(ServerProgram, WrongCommandLinesAreClearErrors)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"--listen", "localhost"}, "--listen wants HOST:PORT"},
        {{"--listen", "127.0.0.1:0", "--db", "mysql://x"}, "unknown database location"},
        {{"--listen", "127.0.0.1:0", "--tls-cert", "/etc/hostname"}, "go together"},
        {{"--no-such-option"}, "no-such-option"},
    };
    for (const Case& c : cases) {
        ServerProcess server(c.arguments);
        EXPECT_TRUE(server.waitForLine(std::regex(c.message))) << c.message << "\n" << server.allOutput();
        EXPECT_NE(server.exitStatus(), 0) << c.message;
    }
}

TEST_F(ServerProgram, ServesHttpsWithACertificate)
{
    std::string cert = (m_folder.path() / "cert.pem").string();
    std::string key = (m_folder.path() / "key.pem").string();
    std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key
        + " -out " + cert + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "openssl could not make a test certificate";
    auto arguments = baseArguments();
    arguments.insert(arguments.end(), {"--tls-cert", cert, "--tls-key", key});
    ServerProcess server(arguments);
    auto listening = server.waitForLine(kListening);
    ASSERT_TRUE(listening) << server.allOutput();
    EXPECT_EQ((*listening)[1], "https");

    httplib::SSLClient client("127.0.0.1", std::stoi((*listening)[2]));
    client.enable_server_certificate_verification(false);
    auto answer = client.Get("/");
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    EXPECT_EQ(answer->status, 200);
    kill(server.pid(), SIGTERM);
    EXPECT_EQ(server.exitStatus(), 0);
}

} // namespace
} // namespace novel::server::testing
