// The game's own requests and answer readers (its HTTP client, routes, forms and
// readers) against the real service over loopback: register, log in, upload every
// progress flag at once, fetch them on a second device, and what a logged-out device
// gets. Runs on both stores.
#include "store_fixture.h"
#include "test_server.h"

#include "engine/net/http.h"
#include "online/vellix_answers.h"
#include "online/vellix_json_helper.h"
#include "online/vellix_key_value.h"
#include "online/vellix_routes.h"
#include "state/tags_prefs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

namespace novel::server::testing {
namespace {

// Polls the game's HTTP client, as its frame loop would, until the transfers are done.
bool pollUntilDone(const std::vector<engine::HttpRequestRef>& requests)
{
    // A steady clock keeps the limit at 20 seconds even if the system time is changed.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        engine::Http::poll();
        // One unfinished request turns this false for the round. An empty list counts as done
        // after a single poll.
        bool done = true;
        for (const auto& request : requests)
            done = done && request->isDone();
        if (done)
            return true;
        // A short pause keeps the loop from using a whole processor core while it waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Waits for one request and hands it back even after a timeout. The timeout is recorded as a test
// failure that does not stop the test, so callers still check the result.
engine::HttpRequestRef finished(engine::HttpRequestRef request)
{
    EXPECT_TRUE(pollUntilDone({request}));
    return request;
}

class GameClientEndToEnd : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        std::string location = freshStoreLocation(GetParam(), m_folder);
        // Comes before the server is built, so a store kind that is not available here skips the
        // test with m_server still empty.
        NOVEL_SKIP_WITHOUT_STORE(location, GetParam());
        TestServerOptions options;
        options.database = location;
        m_server = std::make_unique<TestServer>(options);
        ASSERT_TRUE(m_server->start()) << m_server->error();
        m_base = m_server->baseUrl();
    }
    // The HTTP client is shared through static calls, so transfers left by a failed test are
    // cancelled before the next one starts. It does not touch m_server, which a skipped test never
    // sets.
    void TearDown() override { engine::Http::cancelAll(); }

    LoginAnswer login(const std::string& name, const std::string& password)
    {
        auto request = finished(engine::Http::postForm(VellixRoutes::url(m_base, VellixRoutes::kLogin),
                                                       VellixRoutes::loginForm({name, password}, 27)));
        // This holds for a wrong password too: the service answers the request successfully and
        // puts the refusal in the body, which readLogin turns into an answer that has not
        // succeeded.
        EXPECT_TRUE(request->succeeded()) << request->error();
        return VellixAnswers::readLogin(request->text());
    }

    // Declared before m_server, so the server is destroyed first and the folder with its files
    // afterwards.
    TempFolder m_folder;
    std::unique_ptr<TestServer> m_server;
    std::string m_base;
};

TEST_P(GameClientEndToEnd, ProgressFollowsThePlayerToASecondDevice)
{
    auto registration = finished(engine::Http::postForm(
        VellixRoutes::url(m_base, VellixRoutes::kRegister),
        VellixRoutes::registrationForm("Kim", "Lee", "kim@example.com", "kim", "secret1", 1, 27)));
    ASSERT_TRUE(registration->succeeded()) << registration->error();
    EXPECT_EQ(VellixAnswers::readRegistration(registration->text()), RegoResponse::SUCCESS);
    // Same name but a different address, so the failure can only be about the name.
    auto again = finished(engine::Http::postForm(
        VellixRoutes::url(m_base, VellixRoutes::kRegister),
        VellixRoutes::registrationForm("Kim", "Lee", "other@example.com", "kim", "secret1", 0, 27)));
    EXPECT_EQ(VellixAnswers::readRegistration(again->text()), RegoResponse::FAILED_USERNAME);

    EXPECT_FALSE(login("kim", "wrong-password").succeeded());
    LoginAnswer first = login("kim", "secret1");
    // Fatal, because the profile is dereferenced just below.
    ASSERT_TRUE(first.succeeded());
    ASSERT_FALSE(first.sessionToken.empty());
    int userId = first.profile->userid;

    // The first device uploads all 58 flags at once, as the game does.
    std::vector<engine::HttpRequestRef> uploads;
    // Keeps what was sent by key, to compare with the download as a whole.
    std::map<std::string, std::string> sent;
    int n = 0;
    for (std::string_view key : TagsPrefs::all) {
        // Values run 0, 1, 2, 0 and so on, so neighbouring flags differ and a value saved under
        // the wrong key is likely to show.
        std::string value = std::to_string(n++ % 3);
        sent[std::string(key)] = value;
        // The requests are collected without waiting, so they are in progress together when
        // pollUntilDone() drives them. Waiting for one before starting the next would not test
        // simultaneous saves.
        uploads.push_back(engine::Http::postForm(
            VellixRoutes::url(m_base, VellixRoutes::kSaveKeyValue),
            VellixRoutes::saveKeyValueForm(userId, VellixRoutes::kGameId, std::string(key), value),
            VellixRoutes::authorizationHeaders(first.sessionToken)));
    }
    ASSERT_TRUE(pollUntilDone(uploads));
    for (const auto& upload : uploads)
        EXPECT_TRUE(upload->succeeded()) << upload->error();

    // A second device with nothing stored logs in and downloads.
    LoginAnswer second = login("kim", "secret1");
    ASSERT_TRUE(second.succeeded());
    // Uses the second login's token, so the flags must belong to the user and not to the session
    // that saved them.
    auto fetch = finished(engine::Http::get(VellixRoutes::url(m_base, VellixRoutes::fetchRoute(userId)),
                                            VellixRoutes::authorizationHeaders(second.sessionToken)));
    ASSERT_TRUE(fetch->succeeded()) << fetch->error();
    auto pairs = Vellix_JsonHelper::getJsonArray<Vellix_KeyValue>(fetch->text());
    std::map<std::string, std::string> received;
    for (const Vellix_KeyValue& pair : pairs) {
        EXPECT_EQ(pair.user_id, userId);
        EXPECT_EQ(pair.game_id, VellixRoutes::kGameId);
        received[pair.key] = pair.value;
    }
    // Comparing whole maps catches missing, extra and altered flags. Flags saved as 0 must come
    // back too.
    EXPECT_EQ(received, sent);

    // That device, not yet downloaded, uploads zeros: the other device's unlocks stay.
    auto zero = finished(
        engine::Http::postForm(VellixRoutes::url(m_base, VellixRoutes::kSaveKeyValue),
                               VellixRoutes::saveKeyValueForm(userId, VellixRoutes::kGameId, "SoreiRow1Col3", "0"),
                               VellixRoutes::authorizationHeaders(second.sessionToken)));
    // The service accepts the request even where it keeps the higher value, so the game sees no
    // error.
    EXPECT_TRUE(zero->succeeded());
    auto after = finished(engine::Http::get(VellixRoutes::url(m_base, VellixRoutes::fetchRoute(userId)),
                                            VellixRoutes::authorizationHeaders(second.sessionToken)));
    for (const Vellix_KeyValue& pair : Vellix_JsonHelper::getJsonArray<Vellix_KeyValue>(after->text())) {
        if (pair.key == "SoreiRow1Col3") {
            // The expected value is what the first device sent, not the zero just uploaded.
            EXPECT_EQ(pair.value, sent["SoreiRow1Col3"]);
        }
    }

    // After logout the game holds no token: the service shows nothing.
    auto loggedOut = finished(engine::Http::get(VellixRoutes::url(m_base, VellixRoutes::fetchRoute(userId)),
                                                VellixRoutes::authorizationHeaders("")));
    EXPECT_FALSE(loggedOut->succeeded());
    EXPECT_EQ(loggedOut->status(), 401);
    // A refusal must not carry saved data either, so the body is searched for the start of a
    // flag's key.
    EXPECT_EQ(loggedOut->text().find("Sorei"), std::string::npos);
}

TEST_P(GameClientEndToEnd, PasswordResetAnswersAsTheGameReadsThem)
{
    // Makes the address known to the service, so that the two requests below differ only in
    // whether an account exists.
    finished(engine::Http::postForm(
        VellixRoutes::url(m_base, VellixRoutes::kRegister),
        VellixRoutes::registrationForm("Kim", "Lee", "kim@example.com", "kim", "secret1", 0, 0)));
    auto known = finished(engine::Http::postForm(VellixRoutes::url(m_base, VellixRoutes::kForgotPassword),
                                                 VellixRoutes::forgotPasswordForm("kim@example.com")));
    EXPECT_TRUE(VellixAnswers::readPasswordReset(known->text()));
    auto unknown = finished(engine::Http::postForm(VellixRoutes::url(m_base, VellixRoutes::kForgotPassword),
                                                   VellixRoutes::forgotPasswordForm("no@example.com")));
    // An unknown address is refused in the body and not by HTTP status, which is why the game's
    // reader has to tell the two apart.
    EXPECT_TRUE(unknown->succeeded());
    EXPECT_FALSE(VellixAnswers::readPasswordReset(unknown->text()));
}

// Runs both tests once per store kind, with storeKindName supplying the readable suffix in their
// names.
INSTANTIATE_TEST_SUITE_P(Stores, GameClientEndToEnd, ::testing::Values("sqlite", "postgresql"), storeKindName);

} // namespace
} // namespace novel::server::testing
