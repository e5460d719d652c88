// What the cloud upload costs the frame: 58 key/value saves to the game's own service
// on loopback, the way the upload sends them (all at once, one poll a frame).
//
//   BM_UploadBurst        start 58 saves and poll until all are answered; the longest
//                         single poll() is reported as max_poll_us
//   BM_PollWhileWaiting   one poll() with 58 transfers in flight that get no answer
#include "engine/net/http.h"
#include "test_server.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// The index goes into the key, so one burst saves 58 different keys, SoreiRow0 to SoreiRow57;
// later iterations send the same keys again.
engine::FormFields pair(int userId, int i)
{
    return {{"user_id", std::to_string(userId)},
            {"game_id", "13"},
            {"key", "SoreiRow" + std::to_string(i)},
            {"value", "1"}};
}

// Blocking helper for the setup calls, kept out of the timed loop. It returns the text without
// checking for success, so the caller must cope with a body that is not what it expects.
std::string answerOf(const engine::HttpRequestRef& request)
{
    engine::Http::finishAll(std::chrono::seconds(10));
    return request->text();
}

void BM_UploadBurst(benchmark::State& state)
{
    novel::server::TestServer server;
    if (!server.start()) {
        state.SkipWithError(server.error().c_str());
        return;
    }
    std::string base = server.baseUrl() + "/";
    answerOf(engine::Http::postForm(base + "?/ApiUsers/register",
                                    {{"first_name", "Kim"},
                                     {"last_name", "Lee"},
                                     {"email", "kim@example.com"},
                                     {"username", "kim"},
                                     {"password", "secret-pass"},
                                     {"newsletter", "0"},
                                     {"user_group_id", "0"}}));
    // With exceptions turned off, a body that is not JSON gives a discarded value. is_object() is
    // then false, and the user id falls back to 0 and the token to an empty string.
    auto login = nlohmann::json::parse(
        answerOf(engine::Http::postForm(base + "?/ApiUsers/authenticate",
                                        {{"username", "kim"}, {"password", "secret-pass"}, {"user_group_id", "0"}})),
        nullptr, false);
    int userId = login.is_object() ? login.value("userid", 0) : 0;
    std::vector<std::string> headers = {"Authorization: Bearer " +
                                        (login.is_object() ? login.value("session_token", "") : "")};

    // Both totals span all iterations: max_poll_us is the worst poll of the whole run and failed
    // is a sum, not an average.
    double maxPoll = 0;
    int failed = 0;
    for (auto _ : state) {
        // Keeps the requests until the burst has drained, so that each result can be read
        // afterwards.
        std::vector<engine::HttpRequestRef> requests;
        for (int i = 0; i < 58; ++i)
            requests.push_back(engine::Http::postForm(base + "?/ApiUsers/saveKeyValue", pair(userId, i), headers));
        // Polls back to back with no frame pause, so an iteration lasts from the first post to the
        // last answer. The inner clock covers poll() alone, which leaves the cost of starting the
        // posts out of max_poll_us.
        while (engine::Http::inFlight() > 0) {
            auto start = Clock::now();
            engine::Http::poll();
            maxPoll = std::max(maxPoll, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        for (auto& r : requests)
            failed += !r->succeeded();
    }
    state.counters["max_poll_us"] = maxPoll;
    state.counters["failed"] = failed;
    engine::Http::cancelAll();
}
BENCHMARK(BM_UploadBurst)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PollWhileWaiting(benchmark::State& state)
{
    // This socket listens but never accepts. The kernel completes the connections from the
    // backlog, whose 128 places exceed the 58 clients, so requests can be sent but no answer
    // comes.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which lets the system pick a free one; getsockname() then reads it back
    // for the URL.
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd, 128);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
    for (int i = 0; i < 58; ++i)
        engine::Http::postForm(url, pair(42, i));
    for (int i = 0; i < 50; ++i) // let the connections open and the requests go out
        engine::Http::poll();
    for (auto _ : state)
        engine::Http::poll();
    // Read before the cancel below; a value under 58 means some transfers ended early and the
    // timing covers fewer.
    state.counters["in_flight"] = engine::Http::inFlight();
    // Cancelled before the socket closes, since closing it resets the queued connections.
    engine::Http::cancelAll();
    ::close(fd);
}
BENCHMARK(BM_PollWhileWaiting)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
