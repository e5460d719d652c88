// The novel-server program itself: its command line, HTTPS, and a clean stop on
// SIGTERM.
#include "server_process.h"
#include "store_fixture.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <thread>

namespace novel::server::testing {
namespace {

// Runs the built server binary as a child process and judges it by its stderr lines, its HTTP
// answers, its exit status and the files it leaves. A test that needs a running server starts it
// on port 0, reads the chosen port from the "listening on" line, sends requests and then stops it
// with SIGTERM. waitForLine has to come before drainInBackground, since both consume the same
// pipe. The database lies in a temporary folder owned by the fixture.
class ServerProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip raised in SetUp also keeps the test body from running, so no test tries to start
        // a missing program.
        if (!std::filesystem::exists(kProgram))
            GTEST_SKIP() << kProgram << " is not built";
    }
    // Port 0 lets the system pick a free port, so tests running side by side do not collide.
    std::vector<std::string> baseArguments()
    {
        return {"--listen",
                "127.0.0.1:0",
                "--db",
                "sqlite:" + (m_folder.path() / "accounts.db").string(),
                "--hash-memory",
                "19",
                "--hash-iterations",
                "2"};
    }
    // As a fixture member it outlives the ServerProcess objects local to a test body, so the
    // folder is still there while the child is being stopped.
    TempFolder m_folder;
};

const std::regex kListening(R"(listening on (https?)://127\.0\.0\.1:(\d+))");

TEST_F(ServerProgram, ServesAndStopsCleanlyOnSigterm)
{
    ServerProcess server(baseArguments());
    auto listening = server.waitForLine(kListening);
    ASSERT_TRUE(listening) << server.allOutput();
    // The match refers to a line stored inside the server object, so the port is taken from it
    // before another waitForLine adds lines.
    httplib::Client client("127.0.0.1", std::stoi((*listening)[2]));
    auto answer =
        client.Post("/?/ApiUsers/authenticate", "username=kim&password=secret1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(answer);
    // The new database has no users, so this is a failed login, which still counts as a 200
    // answer.
    EXPECT_EQ(answer->body, R"({"userid":0})");
    ASSERT_TRUE(server.waitForLine(std::regex("POST /ApiUsers/authenticate 200")));

    kill(server.pid(), SIGTERM);
    EXPECT_TRUE(server.waitForLine(std::regex("novel-server: stopped"))) << server.allOutput();
    EXPECT_EQ(server.exitStatus(), 0);
    EXPECT_TRUE(std::filesystem::exists(m_folder.path() / "accounts.db"));
}

TEST_F(ServerProgram, SigtermUnderLoadLosesNoAnsweredSave)
{
    ServerProcess server(baseArguments());
    auto listening = server.waitForLine(kListening);
    ASSERT_TRUE(listening) << server.allOutput();
    // Four busy clients produce many log lines. With nobody reading them the pipe would fill and
    // the server would block while writing to stderr.
    server.drainInBackground();
    int port = std::stoi((*listening)[2]);
    httplib::Client setup("127.0.0.1", port);
    setup.Post(
        "/?/ApiUsers/register",
        "first_name=K&last_name=L&email=kim%40example.com&username=kim&password=secret1&newsletter=0&user_group_id=0",
        "application/x-www-form-urlencoded");
    auto login =
        setup.Post("/?/ApiUsers/authenticate", "username=kim&password=secret1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(login);
    auto profile = nlohmann::json::parse(login->body);
    std::int64_t userId = profile["userid"].get<std::int64_t>();
    httplib::Headers bearer {{"Authorization", "Bearer " + profile["session_token"].get<std::string>()}};

    std::atomic<bool> stop {false};
    // Each thread writes only to its own map and the vector never grows, so no lock is needed; the
    // main thread reads the maps after joining.
    std::vector<std::map<std::string, std::int64_t>> answered(4);
    std::vector<std::thread> savers;
    for (int t = 0; t < 4; ++t) {
        savers.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            // The value keeps rising while the key repeats every 50 rounds: thread 0 writes 1, 51,
            // 101 to "t0k1". The map therefore holds the highest value confirmed for each key.
            for (std::int64_t n = 1; !stop; ++n) {
                std::string key = "t" + std::to_string(t) + "k" + std::to_string(n % 50);
                auto answer = client.Post("/?/ApiUsers/saveKeyValue", bearer,
                                          "user_id=" + std::to_string(userId) + "&game_id=13&key=" + key +
                                              "&value=" + std::to_string(n),
                                          "application/x-www-form-urlencoded");
                // Without an answer it is unknown whether the save was stored, so it is not
                // recorded.
                if (!answer)
                    break;
                if (answer->status == 200 && answer->body == "true")
                    answered[static_cast<std::size_t>(t)][key] = n;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The signal arrives while the savers are still posting. They are told to stop only after the
    // process has ended, so the shutdown itself happens under load.
    kill(server.pid(), SIGTERM);
    EXPECT_EQ(server.exitStatus(), 0);
    stop = true;
    for (auto& saver : savers)
        saver.join();

    // Opened only once the server has exited, so it shows what really reached the file.
    auto store = openedStore("sqlite:" + (m_folder.path() / "accounts.db").string(), 1);
    std::map<std::string, std::int64_t> stored;
    for (const StoredPair& pair : store->values(userId, 13))
        stored[pair.key] = std::stoll(pair.value);
    std::size_t checked = 0;
    for (const auto& mine : answered) {
        for (const auto& [key, value] : mine) {
            // At least, not equal: a later save may have been stored although its answer was lost
            // in the shutdown. A missing key reads as 0 and fails, since saved values start at 1.
            EXPECT_GE(stored[key], value) << key;
            ++checked;
        }
    }
    // Without this the loop above would pass on empty maps.
    EXPECT_GT(checked, 20u) << "too few saves went through to say anything";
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
        // Behind a proxy, reset mails must link to the address players reach.
        {{"--listen", "127.0.0.1:0", "--proxy-listen", "127.0.0.1:0"}, "--proxy-listen needs --public-url"},
        {{"--listen", "127.0.0.1:0", "--trusted-proxy", "127.0.0.1"}, "replaced by --proxy-listen"},
    };
    for (const Case& c : cases) {
        ServerProcess server(c.arguments);
        // The message is used as a regular expression and may match any part of a line.
        EXPECT_TRUE(server.waitForLine(std::regex(c.message))) << c.message << "\n" << server.allOutput();
        EXPECT_NE(server.exitStatus(), 0) << c.message;
    }
}

TEST_F(ServerProgram, ServesHttpsWithACertificate)
{
    std::string cert = (m_folder.path() / "cert.pem").string();
    std::string key = (m_folder.path() / "key.pem").string();
    std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
        " -out " + cert + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "openssl could not make a test certificate";
    auto arguments = baseArguments();
    arguments.insert(arguments.end(), {"--tls-cert", cert, "--tls-key", key});
    ServerProcess server(arguments);
    auto listening = server.waitForLine(kListening);
    ASSERT_TRUE(listening) << server.allOutput();
    EXPECT_EQ((*listening)[1], "https");

    httplib::SSLClient client("127.0.0.1", std::stoi((*listening)[2]));
    // The certificate is self-signed, so verification against known issuers would reject it.
    client.enable_server_certificate_verification(false);
    auto answer = client.Get("/");
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    EXPECT_EQ(answer->status, 200);
    kill(server.pid(), SIGTERM);
    EXPECT_EQ(server.exitStatus(), 0);
}

} // namespace
} // namespace novel::server::testing
