/*
 * Runs the engine's HTTP client against real sockets on the loopback address and checks how
 * requests end: answered, answered with an error status, failed in transfer, refused before
 * sending, or cancelled. A test starts a server, issues a request, and polls on its own thread
 * while the server works on another; it then compares the request's state with what the server
 * recorded. The client's transfers and time limits belong to the process and not to a test, so the
 * fixture clears both after each one.
 */
#include "engine/net/http.h"

#include "engine/core/debug_log.h"
#include "net/http_pump.h"
#include "net/loopback_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using engine::Http;
using testnet::pumpUntilDone;

class HttpTest : public ::testing::Test {
protected:
    // Runs after the test body's locals are gone, so a request still open here has already lost
    // its server. Cancelling it and restoring the limits keeps the next test from inheriting
    // either.
    void TearDown() override
    {
        Http::cancelAll();
        Http::resetTimeLimits();
    }
};

// The server echoes the target, which proves that the path and the unusual query, starting with a
// slash, arrive unchanged.
TEST_F(HttpTest, GetReadsStatusAndText)
{
    testnet::LoopbackServer server([](const testnet::Recorded& r) {
        return testnet::Reply {200, "hello " + r.target};
    });
    auto request = Http::get(server.url() + "/?/ApiUsers/getGameDataByGame/42/13", {"Authorization: Bearer abc"});
    // Nothing has polled yet, so the request is still open; the pump on the next line drives it to
    // its end.
    EXPECT_FALSE(request->isDone());
    ASSERT_TRUE(pumpUntilDone(request));
    EXPECT_FALSE(request->failed()) << request->error();
    EXPECT_TRUE(request->succeeded());
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(request->text(), "hello /?/ApiUsers/getGameDataByGame/42/13");
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].authorization, "Bearer abc");
}

// Compares the decoded body with the original list, so order, count and the empty value all have
// to survive the trip.
TEST_F(HttpTest, PostFormSendsFieldsEncodedInOrder)
{
    testnet::LoopbackServer server([](const testnet::Recorded&) { return testnet::Reply {200, "true"}; });
    // The values hold the characters that have a meaning in a form body. An unescaped '&' in the
    // password, for instance, would end that field early and start another; the name covers bytes
    // outside ASCII.
    engine::FormFields fields = {
        {"username", "kim lee"}, {"password", "p&ss=w%rd+"}, {"name", "Łucja 名前"}, {"empty", ""}};
    auto request = Http::postForm(server.url() + "/?/ApiUsers/register", fields);
    ASSERT_TRUE(pumpUntilDone(request));
    EXPECT_TRUE(request->succeeded()) << request->error();
    EXPECT_EQ(request->text(), "true");
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/?/ApiUsers/register");
    EXPECT_EQ(seen[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(testnet::decodeForm(seen[0].body), fields);
}

// An error status is still a complete exchange. failed() speaks of the transfer and stays false,
// while succeeded() also needs a good status, so callers must not treat the two as opposites.
TEST_F(HttpTest, ErrorStatusCompletesWithoutTransferFailure)
{
    testnet::LoopbackServer server([](const testnet::Recorded&) { return testnet::Reply {503, "busy"}; });
    auto request = Http::get(server.url() + "/");
    ASSERT_TRUE(pumpUntilDone(request));
    EXPECT_FALSE(request->failed());
    EXPECT_FALSE(request->succeeded());
    EXPECT_EQ(request->status(), 503);
    EXPECT_EQ(request->error(), "HTTP status 503");
}

// The refusal happens inside the call: the request comes back done, without a poll and without
// counting as in flight.
TEST_F(HttpTest, RefusedAddressFailsAtOnceWithOneLogLineAndNothingSent)
{
    engine::LogCapture log;
    auto request = Http::postForm("http://accounts.example.org/?/ApiUsers/authenticate",
                                  {{"username", "kim"}, {"password", "hunter22"}});
    EXPECT_TRUE(request->isDone());
    EXPECT_TRUE(request->failed());
    EXPECT_NE(request->error().find("loopback"), std::string::npos) << request->error();
    EXPECT_EQ(Http::inFlight(), 0);
    // The exact text matters: the line names the scheme and host but neither the path nor the form
    // values, so the password does not reach the log.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0],
              "[Http]: Refused request to http://accounts.example.org: plain http is only sent to a "
              "loopback address");
}

// A line break inside a header value would let the rest, here X-Other, go out as a header of its
// own. The request ends before anything reaches the server.
TEST_F(HttpTest, HeaderThatWouldSplitTheRequestIsRefused)
{
    testnet::LoopbackServer server;
    auto request = Http::get(server.url() + "/", {"Authorization: Bearer x\r\nX-Other: y"});
    EXPECT_TRUE(request->isDone());
    EXPECT_TRUE(request->failed());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpTest, NetworkFailuresEndFailedWithTheirReason)
{
    std::string closedPort;
    {
        // Takes a free port and gives it up at the closing brace, which leaves an address with no
        // listener behind it.
        testnet::RawListener gone;
        closedPort = gone.url();
    }
    testnet::HangUpServer hangUp;
    struct Case {
        const char* what;
        std::string url;
    };
    const Case cases[] = {{"nothing listening", closedPort + "/"}, {"connection closed", hangUp.url() + "/"}};
    for (const Case& c : cases) {
        auto request = Http::postForm(c.url, {{"k", "v"}});
        ASSERT_TRUE(pumpUntilDone(request)) << c.what;
        EXPECT_TRUE(request->failed()) << c.what;
        EXPECT_FALSE(request->succeeded()) << c.what;
        EXPECT_FALSE(request->error().empty()) << c.what;
    }
}

// One byte over the limit is enough. The server answers 200, yet the request ends as failed
// because the body could not be taken in full.
TEST_F(HttpTest, AnswerLargerThanTheLimitFailsTheTransfer)
{
    testnet::LoopbackServer server([](const testnet::Recorded&) {
        return testnet::Reply {200, std::string(Http::kMaxAnswerBytes + 1, 'x')};
    });
    auto request = Http::get(server.url() + "/");
    ASSERT_TRUE(pumpUntilDone(request));
    EXPECT_TRUE(request->failed());
    EXPECT_NE(request->error().find("larger than"), std::string::npos) << request->error();
}

// The silent server's connection is completed by the kernel, so the wait is for an answer and not
// for a connection. The pump's 5 seconds lie well beyond the limits set here; a client that
// ignored them would fail the pump.
TEST_F(HttpTest, ServerThatNeverAnswersHitsTheTimeLimit)
{
    Http::setTimeLimits(std::chrono::milliseconds(500), std::chrono::milliseconds(800));
    testnet::SilentServer silent;
    auto request = Http::get(silent.url() + "/");
    ASSERT_TRUE(pumpUntilDone(request, std::chrono::seconds(5)));
    EXPECT_TRUE(request->failed());
    EXPECT_NE(request->error().find("Timeout"), std::string::npos) << request->error();
}

// Each answer repeats its request's body, so number 7 must read back "key=7". Answers handed to
// the wrong request would show up even if all 58 succeeded.
TEST_F(HttpTest, FiftyEightTransfersInFlightAllComplete)
{
    testnet::LoopbackServer server([](const testnet::Recorded& r) { return testnet::Reply {200, r.body}; });
    std::vector<engine::HttpRequestRef> requests;
    for (int i = 0; i < 58; ++i)
        requests.push_back(Http::postForm(server.url() + "/?/ApiUsers/saveKeyValue", {{"key", std::to_string(i)}}));
    // Requests count as in flight from the moment they are issued, before the first poll.
    EXPECT_EQ(Http::inFlight(), 58);
    ASSERT_TRUE(testnet::pumpUntil([&] { return Http::inFlight() == 0; }));
    for (int i = 0; i < 58; ++i) {
        EXPECT_TRUE(requests[i]->succeeded()) << i << ": " << requests[i]->error();
        EXPECT_EQ(requests[i]->text(), "key=" + std::to_string(i));
    }
    EXPECT_EQ(server.requests().size(), 58u);
}

// finishAll drives the transfers itself, so no pump is needed. Reaching its limit returns false
// and leaves the request open rather than failing it; here the fixture cancels it afterwards.
TEST_F(HttpTest, FinishAllWaitsForEveryAnswerOrTheLimit)
{
    testnet::LoopbackServer server([](const testnet::Recorded&) { return testnet::Reply {200, "ok"}; });
    auto a = Http::get(server.url() + "/a");
    auto b = Http::get(server.url() + "/b");
    EXPECT_TRUE(Http::finishAll(std::chrono::seconds(10)));
    EXPECT_TRUE(a->succeeded());
    EXPECT_TRUE(b->succeeded());

    testnet::SilentServer silent;
    auto hanging = Http::get(silent.url() + "/");
    EXPECT_FALSE(Http::finishAll(std::chrono::milliseconds(200)));
    EXPECT_FALSE(hanging->isDone());
}

TEST_F(HttpTest, CancelAllFailsWhatIsInFlight)
{
    testnet::SilentServer silent;
    auto request = Http::get(silent.url() + "/");
    // One poll gives the transfer a chance to get under way, so the cancel meets a started request
    // and not one that was merely queued.
    Http::poll();
    Http::cancelAll();
    EXPECT_TRUE(request->isDone());
    EXPECT_TRUE(request->failed());
    EXPECT_EQ(request->error(), "cancelled");
    EXPECT_EQ(Http::inFlight(), 0);
}

// A certificate no authority signed: the client must refuse the connection.
TEST_F(HttpTest, HttpsRefusesAnUntrustedCertificate)
{
    // The process id keeps test runs going on at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("novel_http_tls_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -addext "
                          "subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout " +
        key + " -out " + cert + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "no openssl command to make a test certificate";
    httplib::SSLServer server(cert.c_str(), key.c_str());
    server.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    testnet::waitUntilRunning(server);

    auto request = Http::get("https://127.0.0.1:" + std::to_string(port) + "/");
    // Expectations and not assertions from here to the join: an assertion would return early and
    // destroy a thread that is still joinable, which ends the whole program.
    EXPECT_TRUE(pumpUntilDone(request));
    EXPECT_TRUE(request->failed());
    EXPECT_NE(request->error().find("certificate"), std::string::npos) << request->error();
    // The handler would answer "secret", so an empty text shows that no body was accepted over the
    // refused connection.
    EXPECT_TRUE(request->text().empty());

    // listen_after_bind returns once the server is stopped, so the stop has to come before the
    // join.
    server.stop();
    thread.join();
    std::filesystem::remove_all(dir);
}

} // namespace
