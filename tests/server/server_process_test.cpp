// The novel-server program itself: its command line, HTTPS, and a clean stop on
// SIGTERM.
#include "server_process.h"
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
