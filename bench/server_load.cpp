// A bounded load run against an in-process novel-server on loopback:
//   bench_server_load [--clients N] [--seconds S] [--db sqlite|postgresql://...] [--fast-saves on]
// Phases: N clients saving pairs for S seconds, the same while 300 connections trickle
// a request header a byte a second, N clients fetching for S seconds, the savers again
// while one account fetches its 1 MiB on 64 connections, one client saving while 2,200
// slow connections from 22 addresses fill the front, the owner's logins while 2,000
// addresses flood logins, registrations and resets, then one player's full 58-key
// upload (all requests at once, as the game sends them, and one after another on one
// connection), then failed-login timings. Prints requests a second, latency
// percentiles and errors; stops by itself.
#include "test_server.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using novel::server::TestServer;

// An account that enrol made and the phases act as. An empty token marks a failed login, and main
// stops the run on it before the first timed phase.
struct Player {
    std::int64_t id = 0;
    std::string token;
    // Holds both the registration and the login answer, filled in on success too, so a failure can
    // be printed after the enrolling threads have ended.
    std::string problem;
};

// What one client measured, and after merging in runPhase, what a whole phase measured.
struct PhaseResult {
    // One entry per request in milliseconds, failed requests included, so its size is also the
    // request count.
    std::vector<double> latenciesMs;
    std::uint64_t errors = 0;
    // Wall-clock length of the phase, not the sum of the latencies. It is set on the merged result
    // and stays 0 on the per-client ones.
    double seconds = 0;
};

double percentile(std::vector<double>& sorted, double p)
{
    // Without this, size() - 1 would wrap around on an empty vector and the index would be
    // meaningless.
    if (sorted.empty())
        return 0;
    std::size_t index = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

// Takes the result by non-const reference because it sorts the latencies in place; the percentiles
// and the maximum, read from the back, rely on that order. The rate counts failed requests as
// well, so read it together with the error count.
void report(const char* name, PhaseResult& result)
{
    std::sort(result.latenciesMs.begin(), result.latenciesMs.end());
    double total = static_cast<double>(result.latenciesMs.size());
    std::printf(
        "%-14s %9.0f req/s  %8.0f requests  p50 %6.2f ms  p90 %6.2f ms  p99 %6.2f ms  max %7.2f ms  errors %llu\n",
        name, total / result.seconds, total, percentile(result.latenciesMs, 0.50), percentile(result.latenciesMs, 0.90),
        percentile(result.latenciesMs, 0.99), result.latenciesMs.empty() ? 0.0 : result.latenciesMs.back(),
        static_cast<unsigned long long>(result.errors));
}

// Every save of the run sends a value larger than any sent before, so that the service
// writes it: a smaller integer would be kept back by the larger one already stored, and
// the phase would measure saves that write nothing.
std::atomic<std::uint64_t> g_nextValue {1};

std::uint64_t newerValue() { return g_nextValue.fetch_add(1); }

httplib::Headers bearer(const Player& player) { return {{"Authorization", "Bearer " + player.token}}; }

// The key goes into the form body unescaped, which works because uploadKeys yields letters and
// digits alone. Game 13 is also the one the fetch phase asks for.
std::string saveBody(const Player& player, const std::string& key, std::uint64_t value)
{
    return "user_id=" + std::to_string(player.id) + "&game_id=13&key=" + key + "&value=" + std::to_string(value);
}

// Registers one account and logs it in, called from many threads at once with a different index so
// that names don't collide. Failure is not thrown: the returned player then has an empty token and
// an explanation in problem.
Player enrol(int port, int index)
{
    httplib::Client client("127.0.0.1", port);
    std::string name = "player" + std::to_string(index);
    // %40 is the at sign in form encoding.
    const std::string form = "first_name=P&last_name=L&email=" + name + "%40example.com&username=" + name +
        "&password=secret1&newsletter=0&user_group_id=0";
    auto registered = client.Post("/?/ApiUsers/register", form, "application/x-www-form-urlencoded");
    // Retries on 503 alone, sleeping at most 200 * 20 ms = 4 s in total. A transport error makes
    // the result false and ends the loop at once.
    for (int retry = 0; retry < 200 && registered && registered->status == 503; ++retry) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        registered = client.Post("/?/ApiUsers/register", form, "application/x-www-form-urlencoded");
    }
    // Logins past what the hashing lane holds are told 503; a player tries again.
    auto answer = client.Post("/?/ApiUsers/authenticate", "username=" + name + "&password=secret1&user_group_id=0",
                              "application/x-www-form-urlencoded");
    for (int retry = 0; retry < 200 && answer && answer->status == 503; ++retry) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        answer = client.Post("/?/ApiUsers/authenticate", "username=" + name + "&password=secret1&user_group_id=0",
                             "application/x-www-form-urlencoded");
    }
    Player player;
    // A refused registration does not end the function; the login below decides whether the player
    // is usable, and this text explains a failure if there is one.
    player.problem = std::string("register ") +
        (registered ? registered->body : "no answer: " + httplib::to_string(registered.error())) + "; login ";
    player.problem += answer ? "status " + std::to_string(answer->status) + ": " + answer->body
                             : "no answer (" + httplib::to_string(answer.error()) + ")";
    if (answer && answer->status == 200) {
        // With exceptions turned off, a malformed body gives a discarded value, which is_object()
        // rejects, so the token stays empty instead of the thread throwing.
        auto profile = nlohmann::json::parse(answer->body, nullptr, false);
        if (profile.is_object() && profile.contains("session_token")) {
            player.id = profile["userid"].get<std::int64_t>();
            player.token = profile["session_token"].get<std::string>();
        }
    }
    return player;
}

// Runs one closed-loop client thread per player: the next request starts when the last has been
// answered, so the load follows the service's speed. The request callable gets the client, its
// player and a counter from 0, and returns whether the answer was right. It is shared by the
// threads and called concurrently, so it must not change shared state without synchronisation.
template<typename Request>
PhaseResult runPhase(int port, const std::vector<Player>& players, double seconds, Request request)
{
    // Sized before the threads start and not resized afterwards, so each thread can write its own
    // slot without a lock.
    std::vector<PhaseResult> perClient(players.size());
    std::vector<std::thread> threads;
    auto start = Clock::now();
    auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (std::size_t c = 0; c < players.size(); ++c) {
        // c is copied because the loop goes on changing it; the references stay valid because the
        // threads are joined before the function returns.
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            std::uint64_t n = 0;
            // The deadline is checked between requests, so one already under way runs to its end
            // and is counted.
            while (Clock::now() < deadline) {
                auto begin = Clock::now();
                bool ok = request(client, players[c], n++);
                perClient[c].latenciesMs.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
                if (!ok)
                    ++perClient[c].errors;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    PhaseResult merged;
    // Measured after the joins, so requests that overran the deadline are covered by the time they
    // are divided by. With a 10 s phase and a last answer at 10.2 s, the rate is taken over about
    // 10.2 s.
    merged.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& one : perClient) {
        merged.latenciesMs.insert(merged.latenciesMs.end(), one.latenciesMs.begin(), one.latenciesMs.end());
        merged.errors += one.errors;
    }
    return merged;
}

// Builds the 58 keys of a full upload: one general key, then for each of three routes 3 endings
// and a 4 by 4 grid, so 1 + 3 * (3 + 16) = 58. The printed labels state 58 as fixed text and need
// changing along with this list.
std::vector<std::string> uploadKeys()
{
    std::vector<std::string> keys = {"movieHasPlayed"};
    for (const char* route : {"Sorei", "Tomaru", "Yorito"}) {
        for (const char* ending : {"HappyEndStarted", "NormalEndStarted", "BadEndStarted"})
            keys.push_back(std::string(route) + ending);
        for (int row = 1; row <= 4; ++row)
            for (int col = 1; col <= 4; ++col)
                keys.push_back(std::string(route) + "Row" + std::to_string(row) + "Col" + std::to_string(col));
    }
    return keys;
}

// Connections that send a request header one byte a second from a few loopback
// addresses of their own, reopened whenever the service cuts them, until `stop`.
void slowClients(int port, int connections, const std::atomic<bool>& stop, const std::string& from = "")
{
    auto open = [port, &from](int index) {
        int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local {};
        local.sin_family = AF_INET;
        std::string source = from.empty() ? "127.0.0." + std::to_string(10 + index % 3) : from;
        inet_pton(AF_INET, source.c_str(), &local.sin_addr);
        sockaddr_in remote {};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        if (::bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            ::connect(socket, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
            ::close(socket);
            return -1;
        }
        const char start[] = "POST /?/ApiUsers/saveKeyValue HTTP/1.1\r\nHost: x\r\nX-Slow: ";
        ::send(socket, start, sizeof start - 1, MSG_NOSIGNAL);
        return socket;
    };
    std::vector<int> sockets(static_cast<std::size_t>(connections), -1);
    while (!stop) {
        for (std::size_t i = 0; i < sockets.size(); ++i) {
            if (sockets[i] >= 0 && ::send(sockets[i], "x", 1, MSG_NOSIGNAL) != 1) {
                ::close(sockets[i]);
                sockets[i] = -1;
            }
            if (sockets[i] < 0)
                sockets[i] = open(static_cast<int>(i));
        }
        for (int i = 0; i < 10 && !stop; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (int socket : sockets)
        if (socket >= 0)
            ::close(socket);
}

// One request from a loopback source address of its own, on a new connection as the
// game opens them; the answer's status (0 when there is none).
int requestFrom(const std::string& source, int port, const std::string& request)
{
    int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &local.sin_addr);
    sockaddr_in remote {};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    timeval limit {10, 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (::bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(socket, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 ||
        ::send(socket, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        ::close(socket);
        return 0;
    }
    std::string answer;
    char chunk[4096];
    for (ssize_t got; (got = ::recv(socket, chunk, sizeof chunk, 0)) > 0;)
        answer.append(chunk, static_cast<std::size_t>(got));
    ::close(socket);
    return answer.starts_with("HTTP/1.") && answer.size() > 12 ? std::atoi(answer.c_str() + 9) : 0;
}

std::string post(const std::string& route, const std::string& body, const std::string& headers = "")
{
    return "POST /?/ApiUsers/" + route + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + headers +
        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n\r\n" + body;
}

// Sorts its own copy, leaving the caller's order alone. For an even count it takes the upper
// middle value: 20 rounds give values[10], the 11th smallest.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

constexpr const char* kUsage =
    "usage: bench_server_load [--clients N] [--seconds S] [--db sqlite|postgresql://...] [--fast-saves on|off]\n"
    "                         [--saves-only on|off]\n"
    "  --clients N      clients saving and fetching at once (default 50)\n"
    "  --seconds S      length of each phase, 0.5 to 120 (default 10)\n"
    "  --db WHERE       sqlite (default: a file in a temporary folder) or a PostgreSQL address\n"
    "  --fast-saves on  answer saves before they reach the disk\n"
    "  --saves-only on  stop after the two save phases and the check that every save wrote\n"
    "  --help           print this and exit\n";

} // namespace

int main(int argc, char** argv)
{
    int clients = 50;
    double seconds = 10;
    std::string database;
    bool fastSaves = false;
    bool savesOnly = false;
    for (int i = 1; i < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "bench_server_load: %s wants a value\n%s", argv[i], kUsage);
            return 2;
        }
        if (option == "--clients")
            clients = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--seconds")
            seconds = std::clamp(std::atof(argv[i + 1]), 0.5, 120.0);
        else if (option == "--fast-saves")
            fastSaves = std::string(argv[i + 1]) == "on";
        else if (option == "--saves-only")
            savesOnly = std::string(argv[i + 1]) == "on";
        else if (option == "--db")
            database = argv[i + 1] == std::string("sqlite") ? "" : argv[i + 1];
        else {
            std::fprintf(stderr, "bench_server_load: unknown option %s\n%s", argv[i], kUsage);
            return 2;
        }
    }

    novel::server::TestServerOptions options;
    options.database = database;
    options.settings.loginAttemptsPerName = 0;
    options.settings.attemptsPerAddress = 0;
    options.settings.freeLoginFailures = 1 << 30;
    // The throughput phases fetch in a loop, far past what one account may take in a
    // minute; the fetch-flood phase runs a service of its own with that bound.
    options.settings.fetchBytesPerMinute = 0;
    options.keepLog = false;
    options.durableSaves = !fastSaves;
    options.threads = clients + 8;
    TestServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "bench_server_load: %s\n", server.error().c_str());
        return 1;
    }
    int port = server.port();
    std::printf("novel-server load run: %d clients, %.1f s a phase, %s, %s saves, %u hardware threads\n", clients,
                seconds, database.empty() ? "SQLite (WAL)" : "PostgreSQL", fastSaves ? "fast" : "durable",
                std::thread::hardware_concurrency());

    std::vector<Player> players(static_cast<std::size_t>(clients));
    {
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i)
            threads.emplace_back([&, i] { players[static_cast<std::size_t>(i)] = enrol(port, i); });
        for (auto& thread : threads)
            thread.join();
    }
    for (const Player& player : players) {
        if (player.token.empty()) {
            std::fprintf(stderr, "bench_server_load: a player could not log in: %s\n", player.problem.c_str());
            return 1;
        }
    }
    const std::vector<std::string> keys = uploadKeys();

    // The last value each player sent for each key: after the save phases the store must
    // hold exactly these, or some saves wrote nothing.
    std::vector<std::map<std::string, std::uint64_t>> lastSent(players.size());
    auto save = [&](httplib::Client& client, const Player& player, std::uint64_t n) {
        const std::string& key = keys[n % keys.size()];
        std::uint64_t value = newerValue();
        auto answer = client.Post("/?/ApiUsers/saveKeyValue", bearer(player), saveBody(player, key, value),
                                  "application/x-www-form-urlencoded");
        bool ok = answer && answer->status == 200 && answer->body == "true";
        if (ok)
            lastSent[static_cast<std::size_t>(&player - players.data())][key] = value;
        return ok;
    };

    PhaseResult saves = runPhase(port, players, seconds, save);
    report("saveKeyValue", saves);

    {
        std::atomic<bool> stop {false};
        std::thread attack([&] { slowClients(port, 300, stop); });
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        PhaseResult attacked = runPhase(port, players, seconds, save);
        stop = true;
        attack.join();
        report("saveKeyValue, 300 slow clients", attacked);
    }

    std::size_t written = 0;
    std::size_t expected = 0;
    for (std::size_t i = 0; i < players.size(); ++i) {
        std::map<std::string, std::string> stored;
        for (const auto& pair : server.store().values(players[i].id, 13))
            stored[pair.key] = pair.value;
        for (const auto& [key, value] : lastSent[i]) {
            ++expected;
            if (stored[key] == std::to_string(value))
                ++written;
        }
    }
    std::printf("saves written   %zu of %zu keys hold the last value sent\n", written, expected);
    if (savesOnly) {
        server.stop();
        return saves.errors == 0 && written == expected ? 0 : 1;
    }

    PhaseResult fetches =
        runPhase(port, players, seconds, [&](httplib::Client& client, const Player& player, std::uint64_t) {
            auto answer = client.Get(("/?/ApiUsers/getGameDataByGame/" + std::to_string(player.id) + "/13").c_str(),
                                     bearer(player));
            return answer && answer->status == 200 && answer->body.size() > 2;
        });
    report("fetch (58)", fetches);

    // One account holding 1 MiB fetches it on 64 connections while the others save, on
    // a service with the default bound on what one account's fetches may take.
    {
        novel::server::TestServerOptions bounded = options;
        bounded.settings.fetchBytesPerMinute = novel::server::ServiceSettings {}.fetchBytesPerMinute;
        TestServer guarded(bounded);
        if (!guarded.start()) {
            std::fprintf(stderr, "bench_server_load: %s\n", guarded.error().c_str());
            return 1;
        }
        const int guardedPort = guarded.port();
        std::vector<Player> savers(players.size());
        {
            std::vector<std::thread> threads;
            for (std::size_t i = 0; i < savers.size(); ++i)
                threads.emplace_back([&, i] { savers[i] = enrol(guardedPort, static_cast<int>(i)); });
            for (auto& thread : threads)
                thread.join();
        }
        Player hoarder = enrol(guardedPort, clients);
        httplib::Client filler("127.0.0.1", guardedPort);
        filler.set_keep_alive(true);
        for (int k = 0; k < 250; ++k)
            filler.Post("/?/ApiUsers/saveKeyValue", bearer(hoarder),
                        saveBody(hoarder, "hoard" + std::to_string(k), 0) + std::string(3990, '7'),
                        "application/x-www-form-urlencoded");
        std::atomic<bool> stop {false};
        std::atomic<std::uint64_t> hoardFetches {0};
        std::vector<std::thread> fetchers;
        for (int f = 0; f < 64; ++f) {
            fetchers.emplace_back([&] {
                httplib::Client client("127.0.0.1", guardedPort);
                client.set_keep_alive(true);
                while (!stop) {
                    auto answer =
                        client.Get(("/?/ApiUsers/getGameDataByGame/" + std::to_string(hoarder.id) + "/13").c_str(),
                                   bearer(hoarder));
                    hoardFetches += answer && answer->status == 200;
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        PhaseResult flooded =
            runPhase(guardedPort, savers, seconds, [&](httplib::Client& client, const Player& player, std::uint64_t n) {
                auto answer = client.Post("/?/ApiUsers/saveKeyValue", bearer(player),
                                          saveBody(player, keys[n % keys.size()], newerValue()),
                                          "application/x-www-form-urlencoded");
                return answer && answer->status == 200 && answer->body == "true";
            });
        stop = true;
        for (auto& fetcher : fetchers)
            fetcher.join();
        report("saveKeyValue, one account fetching 1 MiB on 64 connections", flooded);
        std::printf("                (%.0f fetches of 1 MiB a second)\n",
                    static_cast<double>(hoardFetches.load()) / flooded.seconds);
        guarded.stop();
    }

    // 2,200 slow connections from 22 addresses, each under its own cap, fill the front's
    // 2,000; one player from another address saves on a new connection each time.
    {
        std::atomic<bool> stop {false};
        std::vector<std::thread> attackers;
        for (int a = 0; a < 22; ++a)
            attackers.emplace_back([&, a] { slowClients(port, 100, stop, "127.5.0." + std::to_string(a + 1)); });
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const Player& player = players.front();
        PhaseResult capped;
        auto start = Clock::now();
        auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        while (Clock::now() < deadline) {
            auto begin = Clock::now();
            int status = requestFrom("127.6.0.1", port,
                                     post("saveKeyValue", saveBody(player, "capped", newerValue()),
                                          "Authorization: Bearer " + player.token + "\r\n"));
            capped.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
            capped.errors += status != 200;
        }
        capped.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        stop = true;
        for (auto& attacker : attackers)
            attacker.join();
        report("saveKeyValue, 2,200 slow connections from 22 addresses (one client)", capped);
    }

    // 2,000 addresses flood logins, registrations and resets from 64 threads; the owner
    // logs in from an address of its own, 20 times.
    {
        std::atomic<bool> stop {false};
        std::vector<std::thread> flood;
        for (int t = 0; t < 64; ++t) {
            flood.emplace_back([&, t] {
                for (int n = 0; !stop; ++n) {
                    int address = (t + n * 64) % 2000;
                    std::string source =
                        "127.7." + std::to_string(address / 250) + "." + std::to_string(address % 250 + 1);
                    std::string name = "f" + std::to_string(t) + "n" + std::to_string(n);
                    if (n % 4 == 0)
                        requestFrom(source, port,
                                    post("register",
                                         "first_name=A&last_name=B&email=" + name + "%40example.com&username=" + name +
                                             "&password=secret1&newsletter=0&user_group_id=0"));
                    else if (n % 4 == 1)
                        requestFrom(source, port,
                                    post("resetPassword", "token=" + std::string(64, 'a') + "&password=secret1"));
                    else
                        requestFrom(source, port, post("authenticate", "username=" + name + "&password=wrong1"));
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::seconds(3));
        std::vector<double> ownerMs;
        int inTime = 0;
        for (int i = 0; i < 20; ++i) {
            auto begin = Clock::now();
            int status = requestFrom("127.8.0.1", port, post("authenticate", "username=player0&password=secret1"));
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
            ownerMs.push_back(ms);
            inTime += status == 200 && ms < 1000;
        }
        stop = true;
        for (auto& thread : flood)
            thread.join();
        std::printf("login flood     the owner's logins from 2,000 flooding addresses: %d of 20 within 1 s; median "
                    "%.0f ms, worst %.0f ms\n",
                    inTime, median(ownerMs), *std::max_element(ownerMs.begin(), ownerMs.end()));
    }

    // One player's full upload: 58 requests at once on fresh connections, as the game
    // starts them, and 58 in a row on one kept-alive connection.
    std::vector<double> parallelMs;
    std::vector<double> serialMs;
    std::atomic<int> uploadErrors {0};
    const Player& one = players.front();
    for (int round = 0; round < 20; ++round) {
        auto begin = Clock::now();
        std::vector<std::thread> threads;
        for (const std::string& key : keys) {
            threads.emplace_back([&, key] {
                httplib::Client client("127.0.0.1", port);
                client.set_tcp_nodelay(true);
                auto answer = client.Post("/?/ApiUsers/saveKeyValue", bearer(one), saveBody(one, key, newerValue()),
                                          "application/x-www-form-urlencoded");
                if (!answer || answer->status != 200)
                    ++uploadErrors;
            });
        }
        for (auto& thread : threads)
            thread.join();
        parallelMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());

        httplib::Client client("127.0.0.1", port);
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        begin = Clock::now();
        for (const std::string& key : keys) {
            auto answer = client.Post("/?/ApiUsers/saveKeyValue", bearer(one), saveBody(one, key, newerValue()),
                                      "application/x-www-form-urlencoded");
            if (!answer || answer->status != 200)
                ++uploadErrors;
        }
        serialMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    }
    std::printf("58-key upload   all at once: median %.1f ms, worst %.1f ms; one connection: median %.1f ms, worst "
                "%.1f ms; errors %d\n",
                median(parallelMs), *std::max_element(parallelMs.begin(), parallelMs.end()), median(serialMs),
                *std::max_element(serialMs.begin(), serialMs.end()), uploadErrors.load());

    // A failed login should take as long for an unknown name as for a wrong password.
    std::vector<double> unknownMs;
    std::vector<double> wrongMs;
    httplib::Client client("127.0.0.1", port);
    for (int i = 0; i < 15; ++i) {
        auto begin = Clock::now();
        client.Post("/?/ApiUsers/authenticate", "username=nobody" + std::to_string(i) + "&password=secret1",
                    "application/x-www-form-urlencoded");
        unknownMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        begin = Clock::now();
        client.Post("/?/ApiUsers/authenticate", "username=player0&password=wrong" + std::to_string(i),
                    "application/x-www-form-urlencoded");
        wrongMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    }
    std::printf("failed login    unknown name: median %.1f ms; wrong password: median %.1f ms\n", median(unknownMs),
                median(wrongMs));

    server.stop();
    bool clean = saves.errors == 0 && fetches.errors == 0 && uploadErrors == 0 && written == expected;
    return clean ? 0 : 1;
}
