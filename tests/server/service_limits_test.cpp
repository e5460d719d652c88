// What one account and one client may take of the service: storage over all games, the
// games it hosts, login attempts, and password hashing under a flood.
#include "http_server.h"
#include "loopback_client.h"
#include "service_client.h"
#include "store_fixture.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace novel::server::testing {
namespace {

// Sends saves and logins to a test server as several clients and checks the status and text that
// come back. saveIn builds a form body and escapes only the value, so its keys must need no
// escaping. In the login tests a result depends on the failures sent before it, so the order of
// attempts matters. One test drives LoginThrottle directly, with times passed in, and needs no
// waiting.
Answer saveIn(ServiceClient& client, const Session& session, std::int64_t game, const std::string& key,
              const std::string& value)
{
    return client.post("saveKeyValue",
                       "user_id=" + std::to_string(session.userId) + "&game_id=" + std::to_string(game) +
                           "&key=" + key + "&value=" + ServiceClient::escape(value),
                       session.token);
}

TEST(ServiceStorage, AccountLimitsHoldOverAllHostedGames)
{
    ServiceSettings settings;
    settings.hostedGames = {13, 14};
    settings.maxKeysPerAccount = 4;
    settings.maxBytesPerAccount = 2048;
    TestServer server(withSettings(settings));
    ASSERT_TRUE(server.start()) << server.error();
    ServiceClient client(server.port());
    Session kim = client.session("kim");
    Session lee = client.session("lee");

    struct Case {
        const char* what;
        std::int64_t game;
        std::string key;
        std::string value;
        int status;
        const char* answer;
    };
    // The cases run in order on one account, and later ones build on what earlier ones stored.
    // With four keys held, the values take 1 + 1 + 1 + 1900 = 1903 bytes. Key "e" adds one byte,
    // so only the limit of 4 keys can refuse it. Growing "a" from 1 to 200 bytes would make 2102,
    // past 2048, though it adds no key.
    const Case cases[] = {
        {"a game the service does not host", 15, "a", "1", 409, "unknown-game"},
        {"a large game id", 1ll << 40, "a", "1", 409, "unknown-game"},
        {"first key", 13, "a", "1", 200, "true"},
        {"second key", 13, "b", "1", 200, "true"},
        {"keys of the other game count too", 14, "c", "1", 200, "true"},
        {"a value that fills the bytes", 14, "d", std::string(1900, 'v'), 200, "true"},
        {"a fifth key passes the account's keys", 13, "e", "1", 409, "too-many-keys"},
        {"a value growing past the bytes", 13, "a", std::string(200, 'v'), 413, "storage-full"},
        {"progress in a held key still saves", 13, "a", "2", 200, "true"},
        {"a shrinking value always saves", 14, "d", "short", 200, "true"},
    };
    for (const Case& c : cases) {
        Answer answer = saveIn(client, kim, c.game, c.key, c.value);
        EXPECT_EQ(answer.status, c.status) << c.what;
        EXPECT_EQ(answer.body, c.answer) << c.what;
    }
    EXPECT_EQ(saveIn(client, lee, 13, "a", "1").status, 200) << "limits are per account";
    // Game 13 holds just a and b: c and d went to game 14, and the refused e left nothing behind.
    EXPECT_EQ(server.store().values(kim.userId, 13).size(), 2u);
    EXPECT_EQ(server.store().values(kim.userId, 15).size(), 0u);
}

// Clients behind a proxy, named by X-Forwarded-For on the socket reserved for it, so
// that one test can speak from many addresses.
class LoginThrottling : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestServerOptions options;
        options.settings.loginAttemptsPerName = 5;
        options.settings.attemptsPerAddress = 20;
        options.proxySocket = true;
        m_server = std::make_unique<TestServer>(options);
        ASSERT_TRUE(m_server->start()) << m_server->error();
        ServiceClient(m_server->port()).registerUser("kim", "kim@example.com");
    }
    Answer loginFrom(const std::string& address, const std::string& password)
    {
        ServiceClient client(m_server->proxyPort());
        client.setForwardedFor(address);
        return client.login("kim", password);
    }
    std::unique_ptr<TestServer> m_server;
};

TEST_F(LoginThrottling, AGuesserCannotLockTheOwnerOut)
{
    // One guesser spends its free failures, then waits; many guessers pass the name's
    // limit. The owner, from an address with no failures, still logs in.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(loginFrom("203.0.113.5", "wrong1").body, R"({"userid":0})");
    // This must follow the three failures at once, because the 429 lasts only while the wait runs.
    EXPECT_EQ(loginFrom("203.0.113.5", "secret1").status, 429) << "the guesser waits, even with the password";
    // Six more addresses with one failure each bring the name to 9 wrong passwords, past its limit
    // of 5.
    for (int i = 0; i < 6; ++i)
        loginFrom("198.51.100." + std::to_string(i), "wrong1");
    Answer owner = loginFrom("192.0.2.77", "secret1");
    EXPECT_EQ(owner.status, 200);
    EXPECT_NE(owner.body.find("session_token"), std::string::npos);
    // This address failed once, at i = 1, which alone would not hold it back. Past the name's
    // limit, a single failure is enough.
    EXPECT_EQ(loginFrom("198.51.100.1", "secret1").status, 429) << "a client that failed for the name is held back";
}

TEST_F(LoginThrottling, OneIpv6PrefixCountsAsOneClient)
{
    // These addresses differ only in the last group, so they share their first 64 bits and their
    // failures add up to three. That is below the name's limit of 5, which therefore plays no part
    // in the 429.
    for (int i = 0; i < 3; ++i)
        loginFrom("2001:db8:1:2::" + std::to_string(100 + i), "wrong1");
    EXPECT_EQ(loginFrom("2001:db8:1:2:ffff::1", "secret1").status, 429) << "the same /64";
    EXPECT_EQ(loginFrom("2001:db8:1:3::1", "secret1").status, 200) << "another /64";
}

// X-Forwarded-For is believed only on the proxy's socket, and only as an address: a
// local process that connects directly cannot guess under other names, nor write its
// own text into the log.
TEST_F(LoginThrottling, TheForwardedClientIsBelievedOnlyFromTheProxySocketAndOnlyAsAnAddress)
{
    ServiceClient direct(m_server->port());
    for (int i = 0; i < 3; ++i) {
        direct.setForwardedFor("203.0.113." + std::to_string(i + 1));
        EXPECT_EQ(direct.login("kim", "wrong1").body, R"({"userid":0})");
    }
    direct.setForwardedFor("203.0.113.99");
    EXPECT_EQ(direct.login("kim").status, 429) << "every direct guess counted against the real peer";
    EXPECT_EQ(loginFrom("203.0.113.99", "secret1").status, 200) << "through the proxy the named client is believed";

    ServiceClient proxied(m_server->proxyPort());
    proxied.setForwardedFor("203.0.113.7 forged-entry");
    proxied.login("lee", "wrong1");
    proxied.setForwardedFor("10.0.0.1, 2001:DB8:0:0::5");
    proxied.login("lee", "wrong1");
    bool sawCanonical = false;
    for (const std::string& line : m_server->logLines()) {
        EXPECT_EQ(line.find("forged"), std::string::npos) << line;
        sawCanonical |= line.find(" 2001:db8::5 POST ") != std::string::npos;
    }
    EXPECT_TRUE(sawCanonical) << "the last entry, in its canonical form";
    EXPECT_EQ(forwardedClient("198.51.100.4"), "198.51.100.4");
    for (const char* refused : {"", "unknown", "1.2.3.4.5", "::1 x", "1.2.3.4:80"})
        EXPECT_EQ(forwardedClient(refused), std::nullopt) << refused;
}

TEST(LoginThrottle, WaitsDoubleAfterTheFreeFailures)
{
    LoginThrottle throttle(ThrottleSettings {.freeFailures = 2, .failuresPerName = 0});
    auto start = LoginThrottle::Clock::now();
    struct Step {
        int failuresBefore;
        int secondsLater;
        bool mayTry;
    };
    // After 2 failures: 1 s; after 3: 2 s; after 4: 4 s.
    const Step steps[] = {{2, 0, false}, {2, 1, true}, {3, 1, false}, {3, 2, true}, {4, 3, false}, {4, 4, true}};
    for (const Step& step : steps) {
        LoginThrottle fresh(ThrottleSettings {.freeFailures = 2, .failuresPerName = 0});
        for (int i = 0; i < step.failuresBefore; ++i)
            fresh.failed("kim", "a", start);
        EXPECT_EQ(fresh.mayTry("kim", "a", start + std::chrono::seconds(step.secondsLater)), step.mayTry)
            << step.failuresBefore << " failures, " << step.secondsLater << " s later";
    }
    throttle.failed("kim", "a", start);
    throttle.failed("kim", "a", start);
    throttle.succeeded("kim", "a");
    // Asked at the instant of the failures, where the step {2, 0} was refused, so only succeeded
    // can have opened it.
    EXPECT_TRUE(throttle.mayTry("kim", "a", start)) << "a correct password clears the pair";
}

TEST(SharedLoginLimits, InstancesOnOneDatabaseCountFailuresTogether)
{
    TempFolder folder;
    std::string database = freshStoreLocation("postgresql", folder);
    NOVEL_SKIP_WITHOUT_STORE(database, "postgresql");
    TestServerOptions options;
    options.database = database;
    options.proxySocket = true;
    TestServer first(options);
    TestServer second(options);
    ASSERT_TRUE(first.start()) << first.error();
    ASSERT_TRUE(second.start()) << second.error();
    ServiceClient(first.port()).registerUser("kim", "kim@example.com");
    auto loginAt = [](TestServer& server, const std::string& address, const std::string& password) {
        ServiceClient client(server.proxyPort());
        client.setForwardedFor(address);
        return client.login("kim", password);
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(loginAt(i % 2 ? second : first, "203.0.113.5", "wrong1").body, R"({"userid":0})");
    EXPECT_EQ(loginAt(second, "203.0.113.5", "secret1").status, 429) << "the other instance knows the failures";
    EXPECT_EQ(loginAt(first, "203.0.113.5", "secret1").status, 429);
    EXPECT_EQ(loginAt(second, "192.0.2.77", "secret1").status, 200) << "the owner is not locked out";
}

// 2,000 attacker addresses flood logins, registrations and resets from 64 threads, each
// address within its own limits, while the owner logs in from an address of its own.
TEST(LoginFlood, RealLoginsGetThroughAFloodFromTwoThousandAddresses)
{
    TestServer server;
    ASSERT_TRUE(server.start()) << server.error();
    const int port = server.port();
    ServiceClient(port).registerUser("kim", "kim@example.com");

    constexpr int kAddresses = 2000;
    constexpr int kThreads = 64;
    std::atomic<bool> stop {false};
    std::atomic<int> attempts {0};
    std::vector<std::thread> flood;
    for (int t = 0; t < kThreads; ++t) {
        flood.emplace_back([&, t] {
            for (int n = 0; !stop; ++n) {
                int address = (t + n * kThreads) % kAddresses;
                std::string source = "127.1." + std::to_string(address / 250) + "." + std::to_string(address % 250 + 1);
                std::string name = "x" + std::to_string(t) + "n" + std::to_string(n);
                switch (n % 4) {
                case 0:
                    requestFrom(source, port, "POST", "register",
                                "first_name=A&last_name=B&email=" + name + "%40example.com&username=" + name +
                                    "&password=secret1&newsletter=0&user_group_id=26");
                    break;
                case 1:
                    requestFrom(source, port, "POST", "resetPassword",
                                "token=" + std::string(64, 'a') + "&password=secret1");
                    break;
                default:
                    loginFrom(source, port, n % 8 == 2 ? "kim" : name, "wrong1");
                }
                ++attempts;
            }
        });
    }
#if defined(__SANITIZE_ADDRESS__)
    // The flood itself runs several times slower there: it takes that much longer to have
    // come from every address, and hashes take longer too.
    constexpr auto kFloodBefore = std::chrono::milliseconds(8000);
    constexpr auto kAnswerBound = std::chrono::seconds(3);
#else
    constexpr auto kFloodBefore = std::chrono::milliseconds(2500);
    constexpr auto kAnswerBound = std::chrono::seconds(1);
#endif
    // Long enough for the flood to fill the hashing lane from every address.
    std::this_thread::sleep_for(kFloodBefore);
    int inTime = 0;
    std::string answers;
    for (int i = 0; i < 20; ++i) {
        auto start = std::chrono::steady_clock::now();
        Answer answer = loginFrom("127.2.0.1", port, "kim");
        auto took = std::chrono::steady_clock::now() - start;
        bool ok = answer.status == 200 && answer.body.find("session_token") != std::string::npos;
        inTime += ok && took < kAnswerBound;
        answers += std::to_string(answer.status) + "/" +
            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()) + "ms ";
    }
    stop = true;
    for (auto& thread : flood)
        thread.join();
    EXPECT_GE(inTime, 19) << "the owner's logins: " << answers << "(" << attempts << " attacks)";
}

// Slow connections from a few addresses, each under its own cap, fill the front; a
// client from another address still gets its saves through, each on a new connection as
// the game opens them.
TEST(ConnectionShare, AClientWithFewConnectionsIsServedWhenSlowOnesFillTheFront)
{
    TestServerOptions options;
    options.limits.maxConnections = 200;
    TestServer server(options);
    ASSERT_TRUE(server.start()) << server.error();
    const int port = server.port();
    Session kim = ServiceClient(port).session("kim");

    std::atomic<bool> stop {false};
    std::vector<std::thread> attackers;
    for (int a = 0; a < 10; ++a) {
        attackers.emplace_back([&, a] {
            std::string source = "127.4.0." + std::to_string(a + 1);
            std::vector<int> sockets(22, -1);
            while (!stop) {
                for (int& socket : sockets) {
                    if (socket >= 0 && ::send(socket, "x", 1, MSG_NOSIGNAL) != 1) {
                        ::close(socket);
                        socket = -1;
                    }
                    if (socket < 0) {
                        socket = connectFrom(source, port);
                        if (socket >= 0)
                            sendAll(socket, "POST /?/ApiUsers/saveKeyValue HTTP/1.1\r\nHost: x\r\nX-Slow: ");
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            for (int socket : sockets)
                if (socket >= 0)
                    ::close(socket);
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(700));

    int saved = 0;
    const int saves = 200;
    for (int i = 0; i < saves; ++i) {
        Answer answer =
            requestFrom("127.3.0.1", port, "POST", "saveKeyValue",
                        "user_id=" + std::to_string(kim.userId) + "&game_id=13&key=k&value=" + std::to_string(i + 1),
                        "Authorization: Bearer " + kim.token + "\r\n");
        saved += answer.status == 200 && answer.body == "true";
    }
    stop = true;
    for (auto& attacker : attackers)
        attacker.join();
    EXPECT_GE(saved, saves * 99 / 100) << saved << " of " << saves << " saves";
}

// A table of the database locked (a long migration, a stuck transaction) stalls the
// requests that need it, and only those: the front page and logins are still answered
// while fetches wait on every connection the front could give them.
TEST(StoreStall, ALockedTableDelaysOnlyTheRequestsThatNeedIt)
{
    TempFolder folder;
    std::string database = freshStoreLocation("postgresql", folder);
    NOVEL_SKIP_WITHOUT_STORE(database, "postgresql");
    TestServerOptions options;
    options.database = database;
    TestServer server(options);
    ASSERT_TRUE(server.start()) << server.error();
    const int port = server.port();
    ServiceClient client(port);
    Session kim = client.session("kim");
    ASSERT_EQ(client.save(kim, "a", "1").status, 200);

    PGconn* locker = PQconnectdb(database.c_str());
    ASSERT_EQ(PQstatus(locker), CONNECTION_OK) << PQerrorMessage(locker);
    PQclear(PQexec(locker, "BEGIN; LOCK TABLE key_values IN ACCESS EXCLUSIVE MODE"));
    std::vector<std::thread> fetchers;
    for (int i = 0; i < 64; ++i)
        fetchers.emplace_back([&] { ServiceClient(port).fetch(kim); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    auto timed = [](const std::function<Answer()>& request) {
        auto start = std::chrono::steady_clock::now();
        Answer answer = request();
        return std::pair {answer, std::chrono::steady_clock::now() - start};
    };
    auto [front, frontTook] = timed([&] {
        int socket = connectFrom("127.0.0.2", port);
        sendAll(socket, "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        Answer answer = parseAnswer(readFor(socket, std::chrono::seconds(5)));
        ::close(socket);
        return answer;
    });
    auto [login, loginTook] = timed([&] { return loginFrom("127.0.0.3", port, "kim"); });
    PQclear(PQexec(locker, "COMMIT"));
    PQfinish(locker);
    for (auto& fetcher : fetchers)
        fetcher.join();
    EXPECT_EQ(front.status, 200);
    EXPECT_LT(frontTook, std::chrono::seconds(1));
    EXPECT_EQ(login.status, 200);
    EXPECT_LT(loginTook, std::chrono::seconds(1));
}

} // namespace
} // namespace novel::server::testing
