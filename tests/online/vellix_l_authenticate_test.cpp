/*
 * Drives login, registration and password reset against servers on loopback and checks the events
 * raised, the forms sent and the lines logged. The operating system string given to OnlineWorld
 * selects the user group and whether the automatic desktop path runs, in which a failed login
 * registers the user and logs in again. Answers are taken in only while frames are stepped, so
 * each test starts a request, runs until its event arrives and then looks at what the server
 * recorded. Passwords and session tokens must not show up in the log.
 */
#include "online/vellix_l_authenticate.h"

#include "net/loopback_server.h"
#include "online/online_world.h"

#include <gtest/gtest.h>

namespace {

using novel::AuthState;
using novel::RegoResponse;
using testnet::Recorded;
using testnet::Reply;
using testonline::OnlineWorld;
using Fields = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kPassword = "hunter22-secret";
constexpr const char* kToken = "c0ffee-session-token";

// The routes live in the query part, so "?/ApiUsers/register" is compared with the target
// "/?/ApiUsers/register".
bool isRoute(const Recorded& r, const char* route) { return r.target == std::string("/") + route; }

std::vector<Recorded> requestsTo(const testnet::LoopbackServer& server, const char* route)
{
    std::vector<Recorded> out;
    for (const Recorded& r : server.requests())
        if (isRoute(r, route))
            out.push_back(r);
    return out;
}

// A service where kim/hunter22-secret is user 42 and every other login fails.
Reply service(const Recorded& r, const std::string& registrationAnswer = "true")
{
    if (isRoute(r, "?/ApiUsers/authenticate")) {
        // The fields are read by position, so the client must send the user name first and the
        // password second. The size test comes first because a shorter form would make the
        // indexing invalid.
        auto fields = testnet::decodeForm(r.body);
        if (fields.size() >= 2 && fields[0].second == "kim" && fields[1].second == kPassword)
            return {200, std::string(R"({"userid":42,"company":"","session_token":")") + kToken + "\"}"};
        return {200, R"({"userid":0})"};
    }
    if (isRoute(r, "?/ApiUsers/register"))
        return {200, registrationAnswer};
    return {404, "unknown route"};
}

TEST(VellixLAuthenticate, LoginSucceedsAndKeepsTheTokenOutOfTheLog)
{
    testnet::LoopbackServer server([](const Recorded& r) { return service(r); });
    // This system gets group 0 and no automatic registration, so exactly one login request is
    // expected below.
    OnlineWorld world("Linux 6.1 Debian GNU/Linux 12 (bookworm) 64bit", server.url());
    EXPECT_EQ(world.auth->user_group_id, 0);
    EXPECT_FALSE(world.auth->is_steam);

    world.auth->Login({"kim", kPassword});
    ASSERT_TRUE(world.runUntil([&] { return !world.authEvents.empty(); }));
    const auto& event = world.authEvents[0];
    EXPECT_EQ(event.state, AuthState::IsAuthenticated);
    EXPECT_EQ(event.profile.userid, 42);
    EXPECT_EQ(event.credential.username, "kim");
    EXPECT_FALSE(event.is_steam);
    ASSERT_TRUE(world.auth->profile);
    EXPECT_EQ(world.auth->profile->userid, 42);
    EXPECT_EQ(novel::SessionToken::get(), kToken);

    auto logins = requestsTo(server, "?/ApiUsers/authenticate");
    ASSERT_EQ(logins.size(), 1u);
    // Comparing the whole list also fixes the order of the fields and shows that nothing else is
    // sent.
    EXPECT_EQ(testnet::decodeForm(logins[0].body),
              (Fields {{"username", "kim"}, {"password", kPassword}, {"user_group_id", "0"}}));
    // A login is what brings the token, so the request itself must carry none.
    EXPECT_TRUE(logins[0].authorization.empty());

    EXPECT_TRUE(world.log.contains("username: kim"));
    EXPECT_TRUE(world.log.contains("user_group_id: 0"));
    EXPECT_TRUE(world.log.contains("[Vellix_L_Authenticate]: Login Succeded"));
    // The user name may be logged, but neither the password that was sent nor the token that came
    // back.
    EXPECT_TRUE(testonline::noLineHolds(world.log, kPassword));
    EXPECT_TRUE(testonline::noLineHolds(world.log, kToken));
}

TEST(VellixLAuthenticate, AnswersWithoutAUsableProfileAreFailedLogins)
{
    // In order: an id of 0, no id at all, no JSON, JSON that is not an object, and an empty body.
    // All of them must look the same to a listener: NotAuthenticated with user id 0.
    const char* answers[] = {R"({"userid":0})", R"({"company":"x"})", "not json", "[]", ""};
    for (const char* answer : answers) {
        testnet::LoopbackServer server([&](const Recorded&) { return Reply {200, answer}; });
        OnlineWorld world("Android OS 13 / API-33", server.url());
        EXPECT_EQ(world.auth->user_group_id, 26);
        world.auth->Login({"kim", kPassword});
        ASSERT_TRUE(world.runUntil([&] { return !world.authEvents.empty(); })) << answer;
        EXPECT_EQ(world.authEvents[0].state, AuthState::NotAuthenticated) << answer;
        EXPECT_EQ(world.authEvents[0].profile.userid, 0) << answer;
        EXPECT_TRUE(world.log.contains(
            "[Vellix_L_Authenticate]: Login Failed, user credential incorrect or malformed response"));
        // A follow-up registration would start only after the failure is handled, so the extra
        // frames give it the chance to show up before its absence is checked.
        world.settle();
        EXPECT_TRUE(requestsTo(server, "?/ApiUsers/register").empty()) << "no registration off the desktop";
        EXPECT_EQ(novel::SessionToken::get(), "");
    }
}

TEST(VellixLAuthenticate, NetworkFailuresRaiseNetworkErrorWithTheReason)
{
    testnet::LoopbackServer failing([](const Recorded&) { return Reply {500, "oops"}; });
    testnet::HangUpServer hangUp;
    testnet::SilentServer silent;
    // Four ways to get no usable transfer: an error status, a server that hangs up, one that never
    // answers, and an empty address. None may be mistaken for wrong credentials.
    const std::string urls[] = {failing.url(), hangUp.url(), silent.url(), ""};
    for (const std::string& url : urls) {
        OnlineWorld world("iOS 17.2", url);
        // Set before the login so that the silent server times out well within the ten seconds
        // runUntil waits. The destructor of OnlineWorld puts the limits back.
        engine::Http::setTimeLimits(std::chrono::milliseconds(300), std::chrono::milliseconds(700));
        world.auth->Login({"kim", kPassword});
        ASSERT_TRUE(world.runUntil([&] { return !world.authEvents.empty(); })) << url;
        EXPECT_EQ(world.authEvents[0].state, AuthState::NetworkError) << url;
        const auto& lines = world.log.lines();
        auto at = std::find(lines.begin(), lines.end(), "[Vellix_L_Authenticate]: Login Failed, Network error");
        ASSERT_NE(at, lines.end()) << url;
        // The reason is logged on the line straight after the failure, so that line has to exist
        // before it is read.
        ASSERT_NE(at + 1, lines.end()) << url;
        EXPECT_FALSE((at + 1)->empty()) << "the transfer's error text follows";
        EXPECT_TRUE(testonline::noLineHolds(world.log, kPassword));
    }
}

TEST(VellixLAuthenticate, DesktopFailedLoginRegistersAndLogsInAgain)
{
    // The handler runs apart from the test's own thread, hence the atomic counter; the shared
    // pointer lets the handler hold on to it. The first login counts to 1 and is refused, the
    // second counts to 2 and gets user 7.
    auto logins = std::make_shared<std::atomic<int>>(0);
    testnet::LoopbackServer server([logins](const Recorded& r) {
        if (isRoute(r, "?/ApiUsers/authenticate")) // the second login, after registering, succeeds
            return ++*logins == 1 ? Reply {200, R"({"userid":0})"} : Reply {200, R"({"userid":7})"};
        return service(r, "true");
    });
    OnlineWorld world("Windows 10  (10.0.19045) 64bit", server.url());
    EXPECT_EQ(world.auth->user_group_id, 27);
    EXPECT_TRUE(world.auth->is_steam);

    world.auth->Login({"kim", kPassword});
    // A single Login call yields two events: the refusal, then the success of the login that
    // follows the registration.
    ASSERT_TRUE(world.runUntil([&] { return world.authEvents.size() == 2; }));
    world.settle();
    EXPECT_EQ(world.authEvents[0].state, AuthState::NotAuthenticated);
    EXPECT_TRUE(world.authEvents[0].is_steam);
    EXPECT_EQ(world.authEvents[1].state, AuthState::IsAuthenticated);
    // The second login must reuse the credentials of the first, since the caller supplied them
    // only once.
    EXPECT_EQ(world.authEvents[1].credential.username, "kim");
    EXPECT_EQ(world.authEvents[1].credential.password, kPassword);
    EXPECT_TRUE(world.registrationEvents.empty()) << "a desktop registration that worked raises nothing";

    auto registrations = requestsTo(server, "?/ApiUsers/register");
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(testnet::decodeForm(registrations[0].body),
              (Fields {{"first_name", "kim"},
                       {"last_name", "kim"},
                       {"email", "kim@players.example.org"},
                       {"username", "kim"},
                       {"password", kPassword},
                       {"newsletter", "0"},
                       {"user_group_id", "27"}}));
    EXPECT_EQ(requestsTo(server, "?/ApiUsers/authenticate").size(), 2u);
    // The count is logged before it is raised, so the first login shows 0 and the automatic one
    // shows 1.
    EXPECT_TRUE(world.log.contains("[Vellix-L-Authenticate]: Steam auto login attempts: 0"));
    EXPECT_TRUE(world.log.contains("[Vellix-L-Authenticate]: Steam auto login attempts: 1"));
    EXPECT_TRUE(testonline::noLineHolds(world.log, kPassword));
}

TEST(VellixLAuthenticate, DesktopRegistrationRefusedIsReportedAsNotSteam)
{
    testnet::LoopbackServer server([](const Recorded& r) { return service(r, "failed-username"); });
    OnlineWorld world("Mac OS X 14.1.0", server.url());
    EXPECT_EQ(world.auth->user_group_id, 28);
    // The wrong password makes the service refuse the login, which is what sets off the automatic
    // registration.
    world.auth->Login({"kim", "wrong"});
    ASSERT_TRUE(world.runUntil([&] { return !world.registrationEvents.empty(); }));
    // The flag is false even on a desktop system, so a listener sees this refusal like that of a
    // registration made by hand.
    EXPECT_EQ(world.registrationEvents[0], std::make_pair(RegoResponse::FAILED_USERNAME, false));
    EXPECT_TRUE(world.log.contains("[Vellix_L_Authenticate]: Registration username exists."));
}

TEST(VellixLAuthenticate, DesktopEmptyUserNameStartsNoRegistration)
{
    testnet::LoopbackServer server([](const Recorded& r) { return service(r); });
    OnlineWorld world("Windows 11", server.url());
    // The service refuses this login too, but an empty name would give an address without a local
    // part, so the chain must stop after the failed login.
    world.auth->Login({"", kPassword});
    ASSERT_TRUE(world.runUntil([&] { return !world.authEvents.empty(); }));
    world.settle();
    EXPECT_TRUE(requestsTo(server, "?/ApiUsers/register").empty());
}

TEST(VellixLAuthenticate, DesktopSendsAtMostTenLoginsPerRun)
{
    testnet::LoopbackServer server([](const Recorded& r) { return service(r); });
    OnlineWorld world("Windows 10", server.url());
    // All eleven calls are made before a frame is stepped, so no answer can come in between. They
    // see the counts 0 to 10; the one that sees 10 is logged and counted but not sent, which
    // leaves ten requests and a counter of 11.
    for (int i = 0; i < 11; ++i)
        world.auth->Login({"kim", kPassword});
    ASSERT_TRUE(world.settle());
    EXPECT_EQ(requestsTo(server, "?/ApiUsers/authenticate").size(), 10u);
    EXPECT_EQ(world.authEvents.size(), 10u);
    // The refused eleventh call logs nothing after the answers: its line was written during the
    // loop, so a login success comes last.
    EXPECT_EQ(world.log.lines().back(), "[Vellix_L_Authenticate]: Login Succeded");
    EXPECT_TRUE(world.log.contains("[Vellix-L-Authenticate]: Steam auto login attempts: 10"));
    EXPECT_EQ(world.auth->steam_login_attempts, 11);
}

TEST(VellixLAuthenticate, EveryRegistrationAnswer)
{
    struct Case {
        const char* answer;
        RegoResponse response;
        const char* line;
    };
    const Case cases[] = {
        {"true", RegoResponse::SUCCESS, "[Vellix_L_Authenticate]: Registration succeded"},
        {"failed-email", RegoResponse::FAILED_EMAIL,
         "[Vellix_L_Authenticate]: Registration failed email address exists."},
        {"failed-username", RegoResponse::FAILED_USERNAME, "[Vellix_L_Authenticate]: Registration username exists."},
        {"True", RegoResponse::FAILED_UNKNOWN, "[Vellix_L_Authenticate]: Registration failed."},
    };
    for (const Case& c : cases) {
        testnet::LoopbackServer server([&](const Recorded&) { return Reply {200, c.answer}; });
        // On this system a registration is not automatic, so success raises the event as well,
        // unlike on the desktop path.
        OnlineWorld world("Android 14", server.url());
        world.auth->Register("Kim", "Lee", "kim@example.com", "kim", kPassword, 1);
        ASSERT_TRUE(world.runUntil([&] { return !world.registrationEvents.empty(); })) << c.answer;
        EXPECT_EQ(world.registrationEvents[0], std::make_pair(c.response, false)) << c.answer;
        EXPECT_TRUE(world.log.contains(c.line)) << c.answer;
        auto sent = server.requests();
        // Exactly one request, so a successful registration made by hand is not followed by a
        // login.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(testnet::decodeForm(sent[0].body),
                  (Fields {{"first_name", "Kim"},
                           {"last_name", "Lee"},
                           {"email", "kim@example.com"},
                           {"username", "kim"},
                           {"password", kPassword},
                           {"newsletter", "1"},
                           {"user_group_id", "26"}}));
        EXPECT_TRUE(testonline::noLineHolds(world.log, kPassword));
    }
}

TEST(VellixLAuthenticate, RegistrationLostOnTheNetworkRaisesOnlyItsOwnSignal)
{
    testnet::LoopbackServer server([](const Recorded&) { return Reply {502, "bad gateway"}; });
    OnlineWorld world("Android 14", server.url());
    world.auth->Register("Kim", "Lee", "kim@example.com", "kim", kPassword, 0);
    // A lost registration has its own signal without a response value, so listeners for
    // registration answers hear nothing. The log line is the one used for logins, followed by the
    // HTTP status.
    ASSERT_TRUE(world.runUntil([&] { return world.registrationNetworkErrors == 1; }));
    EXPECT_TRUE(world.registrationEvents.empty());
    EXPECT_TRUE(world.log.contains("[Vellix_L_Authenticate]: Login Failed, Network error"));
    EXPECT_TRUE(world.log.contains("HTTP status 502"));
}

TEST(VellixLAuthenticate, PasswordReset)
{
    struct Case {
        int status;
        const char* answer;
        bool success;
        const char* line;
    };
    // The last row answers "true" with status 500: the status decides first and the body no longer
    // counts. Unlike registration, a network failure here arrives through the same event, as
    // false.
    const Case cases[] = {
        {200, "true", true, "[Vellix_L_Authenticate]: Password retrieval succeded"},
        {200, "true\n", false, "[Vellix_L_Authenticate]: Password retrieval failed, account not found."},
        {200, "false", false, "[Vellix_L_Authenticate]: Password retrieval failed, account not found."},
        {500, "true", false, "[Vellix_L_Authenticate]: Login Failed, Network error"},
    };
    for (const Case& c : cases) {
        testnet::LoopbackServer server([&](const Recorded&) { return Reply {c.status, c.answer}; });
        OnlineWorld world("Linux", server.url());
        world.auth->ForgotPassword("kim@example.com");
        ASSERT_TRUE(world.runUntil([&] { return !world.resetEvents.empty(); }));
        // Comparing the whole vector also proves that the event was raised just once.
        EXPECT_EQ(world.resetEvents, std::vector<bool> {c.success}) << c.answer;
        EXPECT_TRUE(world.log.contains(c.line)) << c.answer;
        auto sent = server.requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].target, "/?/ApiUsers/forgotPassword");
        EXPECT_EQ(testnet::decodeForm(sent[0].body), (Fields {{"email", "kim@example.com"}}));
    }
}

} // namespace
