// The novel-server program under attack from clients on loopback. Each attack comes from
// 127.0.0.1 while a normal client on 127.0.0.2 must still be answered in time, and the
// server's memory must stay bounded.
#include "server_process.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>

namespace novel::server::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The two source addresses must differ: startServer caps each client at 16 connections, and the
// hostile load uses up that allowance for its own address.
constexpr const char* kAttacker = "127.0.0.1";
constexpr const char* kNormalClient = "127.0.0.2";
// normalRequest keeps reading for up to 5 s, longer than this bound, so a slow answer is still
// received and reported as slow.
constexpr auto kAnswerBound = std::chrono::seconds(2);
// What an attack may add to the service's memory. A sanitizer build keeps freed memory
// in quarantine (256 MiB by default), so there the bound only catches a runaway.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kGrowthBoundKiB = 768 * 1024;
#else
// In KiB because /proc reports VmRSS that way; this is 64 MiB of growth over the baseline. Eight
// threads offering up to 256 MiB each would far exceed it if the server kept the bodies.
constexpr long kGrowthBoundKiB = 64 * 1024;
#endif

// A blocking TCP connection from `source` to the server; -1 when refused.
int connectFrom(const char* source, int port)
{
    int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed port lets the kernel pick a source port, so the bind fixes the address alone.
    sockaddr_in local {};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source, &local.sin_addr);
    sockaddr_in remote {};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    // Connect runs after a successful bind and not otherwise; an unbound socket would get a
    // default source address and blur which client is which.
    if (::bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(socket, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// Loops because send may take part of the bytes. MSG_NOSIGNAL turns a write to a closed connection
// into a false return instead of a SIGPIPE that would end the test program. True means the kernel
// accepted the bytes, not that the server read them.
bool sendAll(int socket, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// What arrives within `wait`, up to the server's close.
std::string readFor(int socket, std::chrono::milliseconds wait)
{
    std::string text;
    // One deadline covers the whole read, so data arriving in small pieces cannot stretch the
    // wait.
    auto deadline = Clock::now() + wait;
    while (Clock::now() < deadline) {
        pollfd ready {socket, POLLIN, 0};
        int left =
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        // Less than 1 ms left truncates to 0, and time passing since the loop test can make it
        // negative, which poll takes as "wait forever"; hence the floor of 1.
        if (::poll(&ready, 1, std::max(left, 1)) <= 0)
            break;
        char chunk[4096];
        ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
        if (got <= 0)
            break;
        text.append(chunk, static_cast<std::size_t>(got));
    }
    return text;
}

// Whether the server has closed the connection (read end or reset), without waiting.
bool isClosed(int socket)
{
    char byte;
    // The peek leaves any byte in place for a later read. Unread data counts as open here, even if
    // the server has already closed behind it.
    ssize_t got = ::recv(socket, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

bool closedWithin(int socket, std::chrono::milliseconds wait)
{
    auto deadline = Clock::now() + wait;
    // The state is tested before the deadline, so a connection that is already closed passes even
    // with a zero wait.
    while (!isClosed(socket)) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The answer stays empty when the connection is refused or nothing arrives, so a check for a
// status line fails in both cases.
struct Timed {
    std::string answer;
    std::chrono::milliseconds took {};
};

// The front page, asked for as a game would from another address.
Timed normalRequest(int port)
{
    // Started before connecting, so time spent waiting to be accepted counts too.
    auto start = Clock::now();
    Timed result;
    int socket = connectFrom(kNormalClient, port);
    if (socket >= 0) {
        // "Connection: close" makes the server end the connection after answering, which ends
        // readFor at once. On a connection kept open it would wait the full 5 s and break
        // kAnswerBound.
        sendAll(socket, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        result.answer = readFor(socket, std::chrono::seconds(5));
        ::close(socket);
    }
    result.took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    return result;
}

// Takes the number after the six characters of "VmRSS:"; stol skips the blanks and stops at the
// unit, so "VmRSS:  5120 kB" gives 5120. Returns -1 when the process or the line is not there.
long residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(6));
    return -1;
}

// What an attack saw, checked once it is over.
struct Outcome {
    // The threads of one attack update these counters together, hence the atomics. The test makes
    // a new Outcome for each attack.
    std::atomic<int> refusedTooLarge {0};
    // The largest amount from a single connection, not a sum. It includes the chunk framing but
    // not the request header.
    std::atomic<long long> mostBytesSent {0};
    // Any close by the server in time counts, whatever its reason.
    std::atomic<int> cutInTime {0};
    std::atomic<int> heldPastDeadline {0};
    std::atomic<int> busy {0};
    std::atomic<int> served {0};
};

struct Attack {
    const char* name;
    int threads;
    // Runs on each attack thread until `stop`.
    std::function<void(int port, const std::atomic<bool>& stop, Outcome& outcome)> run;
    std::function<void(const Outcome& outcome)> check;
};

// Chunked framing announces no total length, so the server can find the body too large only while
// reading it. The closing zero-size chunk is never sent, so the request never completes by itself.
void chunkedPastTheLimit(int port, const std::atomic<bool>& stop, Outcome& outcome)
{
    const std::string chunk = [] {
        std::string data(16 * 1024, '7');
        char size[16];
        // Chunk sizes are hexadecimal: 16384 bytes become "4000", so one piece is 6 + 16384 + 2 =
        // 16392 bytes.
        std::snprintf(size, sizeof size, "%zx\r\n", data.size());
        return size + data + "\r\n";
    }();
    while (!stop) {
        int socket = connectFrom(kAttacker, port);
        if (socket < 0)
            continue;
        sendAll(socket,
                "POST /?/ApiUsers/saveKeyValue HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
                "Content-Type: application/x-www-form-urlencoded\r\n\r\n");
        long long sent = 0;
        std::string answer;
        // 256 MiB, unless the server refuses first.
        while (!stop && sent < 256ll * 1024 * 1024) {
            if (!sendAll(socket, chunk))
                break;
            sent += static_cast<long long>(chunk.size());
            // A zero timeout just looks for an early answer between chunks, so the upload keeps
            // its pace. Readiness may also mean a close, in which case the answer can stay empty
            // and is not counted.
            pollfd ready {socket, POLLIN, 0};
            if (::poll(&ready, 1, 0) > 0) {
                answer = readFor(socket, std::chrono::milliseconds(500));
                break;
            }
        }
        if (answer.starts_with("HTTP/1.1 413"))
            ++outcome.refusedTooLarge;
        // A failed exchange reloads `most`. With 16392 stored and 32784 sent, another thread may
        // store 49176 first; `most` then becomes 49176 and the loop ends without lowering the
        // maximum.
        long long most = outcome.mostBytesSent;
        while (sent > most && !outcome.mostBytesSent.compare_exchange_weak(most, sent)) {
        }
        ::close(socket);
    }
}

// Opens connections that send `start` and then one more byte every 300 ms; counts how
// many the server cut by its deadline (`deadline` after opening, with a second to spare).
// Runs until every connection is cut or late, whether or not the attack was stopped.
void trickle(int port, Outcome& outcome, const std::string& start, std::chrono::milliseconds deadline, int connections)
{
    std::vector<std::pair<int, Clock::time_point>> open;
    for (int i = 0; i < connections; ++i) {
        int socket = connectFrom(kAttacker, port);
        // The clock starts once the opening bytes are sent. Connections that fail before that are
        // dropped and count neither way.
        if (socket >= 0 && sendAll(socket, start))
            open.emplace_back(socket, Clock::now());
        else if (socket >= 0)
            ::close(socket);
    }
    while (!open.empty()) {
        // Regular bytes keep the connection from ever looking idle, so a timeout restarted by each
        // byte would not cut it; a deadline for the whole header or body does.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (auto it = open.begin(); it != open.end();) {
            // isClosed can miss a close hidden behind unread data, so a failed send is the second
            // sign. The same send delivers the next slow byte.
            bool cut = isClosed(it->first) || !sendAll(it->first, "x");
            // With a 2 s deadline, late means over 3 s: a close seen at 2.1 s is in time, a
            // connection still open at 3.1 s is held, and a close first seen at 3.1 s counts as
            // neither.
            bool late = Clock::now() - it->second > deadline + std::chrono::seconds(1);
            if (cut || late) {
                if (cut && !late)
                    ++outcome.cutInTime;
                else if (!cut)
                    ++outcome.heldPastDeadline;
                ::close(it->first);
                // erase returns the following element, so advancing as well would skip a
                // connection.
                it = open.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void flood(int port, const std::atomic<bool>& stop, Outcome& outcome)
{
    std::vector<int> open;
    // All connections are opened before the first request is sent, so they press on the cap of 16
    // together.
    for (int i = 0; i < 300; ++i) {
        int socket = connectFrom(kAttacker, port);
        if (socket >= 0)
            open.push_back(socket);
    }
    std::vector<int> asked;
    for (int socket : open)
        if (sendAll(socket, "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"))
            asked.push_back(socket);
    for (int socket : asked) {
        // Sockets are read in turn, but answers to the later ones arrive meanwhile and are read
        // without much waiting. A connection with no answer counts as neither busy nor served.
        std::string answer = readFor(socket, std::chrono::milliseconds(300));
        if (answer.starts_with("HTTP/1.1 503"))
            ++outcome.busy;
        else if (answer.starts_with("HTTP/1.1 200"))
            ++outcome.served;
    }
    while (!stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int socket : open)
        ::close(socket);
}

class HostileClients : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kProgram))
            GTEST_SKIP() << kProgram << " is not built";
        // Nothing needs to listen on port 9. A refused connection proves the bind worked;
        // EADDRNOTAVAIL means this machine cannot use the second address, and the tests depend on
        // it.
        int probe = connectFrom(kNormalClient, 9);
        if (probe < 0 && errno == EADDRNOTAVAIL)
            GTEST_SKIP() << "loopback has no 127.0.0.2 here";
        if (probe >= 0)
            ::close(probe);
    }

    // Returns null after recording a failure, so callers must assert the result before using
    // m_port. The timeout is in seconds and covers both header and body; its default must match
    // the 2 s given to trickle.
    std::unique_ptr<ServerProcess> startServer(std::vector<std::string> extra = {}, const std::string& timeout = "2")
    {
        std::vector<std::string> arguments = {"--listen",
                                              "127.0.0.1:0",
                                              "--db",
                                              "sqlite:" + (m_folder.path() / "accounts.db").string(),
                                              "--hash-memory",
                                              "19",
                                              "--hash-iterations",
                                              "2",
                                              "--max-per-client",
                                              "16",
                                              "--header-timeout",
                                              timeout,
                                              "--body-timeout",
                                              timeout};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        auto server = std::make_unique<ServerProcess>(arguments);
        // Port 0 lets the system choose, so the real port is known only from this line. Waiting
        // for it also ensures the server is listening before a test connects.
        auto listening = server->waitForLine(std::regex(R"(listening on http://127\.0\.0\.1:(\d+))"));
        if (!listening) {
            ADD_FAILURE() << server->allOutput();
            return nullptr;
        }
        m_port = std::stoi((*listening)[1]);
        server->drainInBackground();
        return server;
    }

    // Fixture members outlive the locals of a test body, so the ServerProcess using this database
    // is destroyed before the folder.
    TempFolder m_folder;
    int m_port = 0;
};

TEST_F(HostileClients, NormalClientIsAnsweredWhileEachAttackHolds)
{
    const Attack attacks[] = {
        {"chunked body past the limit", 8, chunkedPastTheLimit,
         [](const Outcome& outcome) {
             EXPECT_GT(outcome.refusedTooLarge.load(), 0);
             EXPECT_LT(outcome.mostBytesSent.load(), 16ll * 1024 * 1024) << "the server stopped reading early";
         }},
        {"slow header", 2,
         [](int port, const std::atomic<bool>&, Outcome& outcome) {
             // The opening bytes lack the blank line that ends a header, so each extra byte just
             // lengthens the X-Slow value.
             trickle(port, outcome,
                     "POST /?/ApiUsers/authenticate HTTP/1.1\r\nHost: x\r\nX-Slow: ", std::chrono::seconds(2), 64);
         },
         [](const Outcome& outcome) {
             EXPECT_EQ(outcome.heldPastDeadline.load(), 0);
             EXPECT_GT(outcome.cutInTime.load(), 0);
         }},
        {"slow body", 2,
         [](int port, const std::atomic<bool>&, Outcome& outcome) {
             // After the 9 bytes of "username=", 59991 remain; at one per 300 ms they would take
             // about five hours. Two threads with 8 connections each just reach the per-client cap
             // of 16.
             trickle(port, outcome,
                     "POST /?/ApiUsers/authenticate HTTP/1.1\r\nHost: x\r\nContent-Length: 60000\r\n\r\nusername=",
                     std::chrono::seconds(2), 8);
         },
         [](const Outcome& outcome) {
             EXPECT_EQ(outcome.heldPastDeadline.load(), 0);
             EXPECT_GT(outcome.cutInTime.load(), 0);
         }},
        {"connection flood from one address", 1, flood,
         [](const Outcome& outcome) {
             EXPECT_GT(outcome.busy.load(), 0) << "connections past the cap hear 503";
             EXPECT_LE(outcome.served.load(), 16) << "no more than the per-client cap is served";
         }},
    };

    auto server = startServer();
    ASSERT_TRUE(server);
    Timed warm = normalRequest(m_port);
    ASSERT_TRUE(warm.answer.starts_with("HTTP/1.1 200")) << warm.answer;
    // Taken after one answered request, so memory first needed for serving is not counted as
    // growth.
    long baseline = residentKiB(server->pid());

    for (const Attack& attack : attacks) {
        SCOPED_TRACE(attack.name);
        Outcome outcome;
        std::atomic<bool> stop {false};
        std::vector<std::thread> attackers;
        for (int i = 0; i < attack.threads; ++i)
            attackers.emplace_back([&] { attack.run(m_port, stop, outcome); });
        // Gives the load time to build. With quick answers the three requests start at about 0.7,
        // 1.0 and 1.3 s, while slow connections are still within their 2 s.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        for (int i = 0; i < 3; ++i) {
            Timed normal = normalRequest(m_port);
            // These checks must not be ASSERTs: returning early would destroy running threads,
            // which terminates the program.
            EXPECT_TRUE(normal.answer.starts_with("HTTP/1.1 200")) << normal.answer;
            EXPECT_LT(normal.took, kAnswerBound);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        long resident = residentKiB(server->pid());
        EXPECT_LT(resident - baseline, kGrowthBoundKiB)
            << "resident " << resident << " KiB, at start " << baseline << " KiB";
        // Stop, join, then check: the threads hold references to `stop` and `outcome`, and the
        // counters are final only after the joins. trickle ignores `stop`, so joining can take
        // until its last connection is cut or late.
        stop = true;
        for (auto& attacker : attackers)
            attacker.join();
        attack.check(outcome);
    }
}

TEST_F(HostileClients, PastTheTotalCapNewConnectionsHear503)
{
    auto server = startServer({"--max-connections", "16"});
    ASSERT_TRUE(server);
    // Idle connections from many addresses, none past its own cap.
    std::vector<int> held;
    for (int i = 0; i < 16; ++i)
        held.push_back(connectFrom(("127.0.0." + std::to_string(10 + i)).c_str(), m_port));
    // A connect can complete in the kernel before the server accepts it, so the server gets time
    // to count all 16.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Timed refused = normalRequest(m_port);
    EXPECT_TRUE(refused.answer.starts_with("HTTP/1.1 503")) << refused.answer;
    EXPECT_NE(refused.answer.find("server-busy"), std::string::npos) << refused.answer;
    for (int socket : held)
        ::close(socket);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(normalRequest(m_port).answer.starts_with("HTTP/1.1 200"));
}

TEST_F(HostileClients, SigtermUnderSlowClientsStopsWithinTheDrainTime)
{
    // Sixty seconds keeps the header and body deadlines out of play, so it is the shutdown that
    // has to end these connections.
    auto server = startServer({}, "60");
    ASSERT_TRUE(server);
    std::vector<int> slow;
    for (int i = 0; i < 40; ++i) {
        // Forty connections over four addresses make ten each, under the cap of 16. Odd ones leave
        // a header open; even ones send 4 of 100 body bytes.
        int socket = connectFrom(("127.0.0." + std::to_string(10 + i % 4)).c_str(), m_port);
        if (socket >= 0) {
            sendAll(socket,
                    i % 2 ? "POST /?/ApiUsers/authenticate HTTP/1.1\r\nHost: x\r\nX-Slow: "
                          : "POST /?/ApiUsers/authenticate HTTP/1.1\r\nContent-Length: 100\r\n\r\nuser");
            slow.push_back(socket);
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto start = Clock::now();
    kill(server->pid(), SIGTERM);
    EXPECT_EQ(server->exitStatus(), 0);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(7)) << "stopped within the 5 s drain and a margin";
    for (int socket : slow) {
        EXPECT_TRUE(closedWithin(socket, std::chrono::milliseconds(500)));
        ::close(socket);
    }
}

} // namespace
} // namespace novel::server::testing
