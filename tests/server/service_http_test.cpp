// The service over loopback HTTP: the answers the game reads, and every refusal.
#include "secret_token.h"
#include "service_client.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace novel::server::testing {
namespace {

// Sends requests to a TestServer over loopback and compares status and body with what the game
// expects. The fixture starts a server with default settings and a client bound to its port; tests
// that need special limits build their own pair. Effects that an answer does not show are checked
// directly in the store, the mail outbox and the log lines. Refusals in login, registration and
// reset mostly come as status 200 with a telling body, while malformed, unauthorised or excess
// requests get a 4xx status.
class ServiceHttp : public ::testing::Test {
protected:
    // The server has to be started first, because the client needs its port. A failed assertion
    // here leaves only this function, but GoogleTest does not run the test body after a fatal
    // failure in SetUp.
    void startWith(ServiceSettings settings)
    {
        m_server = std::make_unique<TestServer>(withSettings(settings));
        ASSERT_TRUE(m_server->start()) << m_server->error();
        m_client = std::make_unique<ServiceClient>(m_server->port());
    }
    void SetUp() override { startWith({}); }

    // Tolerates an outbox folder that does not exist, which directory_iterator would answer with
    // an exception. The order of the entries is unspecified, so callers should not rely on it once
    // there are several mails.
    std::vector<std::filesystem::path> mails() const
    {
        std::vector<std::filesystem::path> found;
        if (std::filesystem::exists(m_server->outbox())) {
            for (const auto& entry : std::filesystem::directory_iterator(m_server->outbox()))
                if (entry.path().extension() == ".eml")
                    found.push_back(entry.path());
        }
        return found;
    }

    std::unique_ptr<TestServer> m_server;
    // Declared after the server, so it is destroyed before it.
    std::unique_ptr<ServiceClient> m_client;
};

TEST_F(ServiceHttp, FailedLoginsAnswerOnlyAZeroUserId)
{
    m_client->registerUser("kim", "kim@example.com");
    // Covers an unknown name, a wrong password, empty fields, an empty body and a password in the
    // wrong case. All get the same answer, so a caller cannot tell whether the name exists.
    for (const char* body :
         {"username=nobody&password=secret1&user_group_id=0", "username=kim&password=wrong1&user_group_id=0",
          "username=&password=&user_group_id=0", "", "username=KIM&password=SECRET1"}) {
        Answer answer = m_client->post("authenticate", body);
        EXPECT_EQ(answer.status, 200) << body;
        EXPECT_EQ(answer.body, R"({"userid":0})") << body;
    }
}

TEST_F(ServiceHttp, LoginAnswersTheProfileWithASessionToken)
{
    m_client->registerUser("Kim", "kim@example.com");
    // Registered as "Kim" and logged in as "kim": the name is matched without regard to case.
    Answer answer = m_client->login("kim");
    ASSERT_EQ(answer.status, 200);
    // ordered_json keeps members in the order of the text. Plain json would sort them, and the
    // comparison below could not check the order.
    auto profile = nlohmann::ordered_json::parse(answer.body);
    std::vector<std::string> members;
    for (const auto& item : profile.items())
        members.push_back(item.key());
    // Both names and order must match, so a member added, dropped or moved in the profile fails
    // here.
    const std::vector<std::string> expected = {"userid",
                                               "company",
                                               "vat",
                                               "phonenumber",
                                               "country",
                                               "city",
                                               "zip",
                                               "state",
                                               "address",
                                               "website",
                                               "datecreated",
                                               "active",
                                               "leadid",
                                               "billing_street",
                                               "billing_city",
                                               "billing_state",
                                               "billing_zip",
                                               "billing_country",
                                               "shipping_street",
                                               "shipping_city",
                                               "shipping_state",
                                               "shipping_zip",
                                               "shipping_country",
                                               "longitude",
                                               "latitude",
                                               "default_language",
                                               "default_currency",
                                               "show_primary_contact",
                                               "username",
                                               "session_token"};
    EXPECT_EQ(members, expected);
    EXPECT_GT(profile["userid"].get<int>(), 0);
    EXPECT_TRUE(profile["country"].is_number_integer());
    EXPECT_TRUE(std::regex_match(profile["session_token"].get<std::string>(), std::regex("[0-9a-f]{64}")));
    EXPECT_NE(m_client->login("kim").body, answer.body) << "every login gets its own token";
}

TEST_F(ServiceHttp, RegistrationAnswersTheGamesWords)
{
    struct Case {
        std::string body;
        std::string answer;
    };
    // Email and name are escaped but the password is inserted as it is, so the cases must use
    // passwords without special form characters.
    auto form = [](const std::string& email, const std::string& name, const std::string& password) {
        return "first_name=Kim&last_name=Lee&email=" + ServiceClient::escape(email) +
            "&username=" + ServiceClient::escape(name) + "&password=" + password + "&newsletter=1&user_group_id=27";
    };
    // The cases run in order on one server and build on each other. The first creates kim, which
    // the next three collide with; when both email and name are taken, the email is reported. The
    // last registers lee successfully, which shows that the refused attempts before it left no
    // account behind.
    const Case cases[] = {
        {form("kim@example.com", "kim", "secret1"), "true"},
        {form("KIM@example.com", "other", "secret1"), "failed-email"},
        {form("new@example.com", "Kim", "secret1"), "failed-username"},
        {form("kim@example.com", "kim", "secret1"), "failed-email"},
        {form("lee@example.com", "lee", "short"), "failed"},
        {form("not-an-address", "lee", "secret1"), "failed"},
        {form("lee@example.com", "le\ne", "secret1"), "failed"},
        {form("lee@example.com", "   ", "secret1"), "failed"},
        {"first_name=Kim&email=lee%40example.com&username=lee&password=secret1", "failed"},
        {form("lee@example.com", "lee", "secret1"), "true"},
    };
    for (const Case& c : cases) {
        Answer answer = m_client->post("register", c.body);
        EXPECT_EQ(answer.status, 200) << c.body;
        EXPECT_EQ(answer.body, c.answer) << c.body;
    }
    // A body that cannot be decoded gets a 400 instead of the word "failed", since no field of it
    // can be judged.
    EXPECT_EQ(m_client->post("register", "email=%zz").status, 400);
}

TEST_F(ServiceHttp, SavedProgressComesBackAndNeverGoesBackwards)
{
    Session kim = m_client->session("kim");
    EXPECT_EQ(m_client->save(kim, "SoreiRow1Col1", "1").body, "true");
    // The lower number is answered with "true" although the stored "1" stays, so the game sees no
    // error. For the text value below, the later "Bo" replaces "Ann".
    EXPECT_EQ(m_client->save(kim, "SoreiRow1Col1", "0").body, "true");
    EXPECT_EQ(m_client->save(kim, "PlayerName", "Ann").body, "true");
    EXPECT_EQ(m_client->save(kim, "PlayerName", "Bo").body, "true");

    Answer answer = m_client->fetch(kim);
    ASSERT_EQ(answer.status, 200);
    auto pairs = nlohmann::json::parse(answer.body);
    // Two pairs from four saves: each key is kept once. They come back sorted by key, with
    // PlayerName first although it was saved later.
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0],
              nlohmann::json({{"user_id", kim.userId}, {"game_id", 13}, {"key", "PlayerName"}, {"value", "Bo"}}));
    EXPECT_EQ(pairs[1]["key"], "SoreiRow1Col1");
    EXPECT_EQ(pairs[1]["value"], "1");
}

TEST_F(ServiceHttp, SaveAndFetchRefuseAnyoneButTheTokensOwner)
{
    Session kim = m_client->session("kim");
    Session lee = m_client->session("lee");
    m_client->save(lee, "LeeSecret", "1");
    // The store knows sessions by the digest of their token, so the digest goes in here and the
    // plain 64 letters are sent below. The last argument makes the session one that has already
    // expired.
    m_server->store().addSession(*digestSecretToken(std::string(64, 'e')), kim.userId, 1);

    struct Case {
        const char* what;
        Session as;
        std::int64_t userId;
    };
    // The session in "as" supplies the token, while userId is the id sent in the request. The last
    // case pairs kim's valid token with lee's id, so a valid token alone is not enough.
    const Case cases[] = {
        {"no token", {kim.userId, ""}, kim.userId},
        {"unknown token", {kim.userId, std::string(64, 'a')}, kim.userId},
        {"garbled token", {kim.userId, "not a token"}, kim.userId},
        {"expired session", {kim.userId, std::string(64, 'e')}, kim.userId},
        {"another user's id", kim, lee.userId},
    };
    for (const Case& c : cases) {
        Answer saved = m_client->save(c.as, "Stolen", "1", c.userId);
        EXPECT_EQ(saved.status, 401) << c.what;
        Answer fetched = m_client->fetch(c.as, c.userId);
        EXPECT_EQ(fetched.status, 401) << c.what;
        // A refusal must not carry any of the other user's data in its body either.
        EXPECT_EQ(fetched.body.find("LeeSecret"), std::string::npos) << c.what;
    }
    // Checks the store itself, since a 401 alone would not prove that nothing was written: kim has
    // no values and lee still has just the one saved above.
    EXPECT_TRUE(m_server->store().values(kim.userId, 13).empty());
    EXPECT_EQ(m_server->store().values(lee.userId, 13).size(), 1u);
}

TEST_F(ServiceHttp, SaveRefusesOversizeAndMalformedRequests)
{
    Session kim = m_client->session("kim");
    std::string key128(128, 'k');
    std::string value4k(4096, '7');
    // Exactly at the limits, 128 bytes of key and 4096 of value, a save is accepted; the cases
    // below go one byte over.
    EXPECT_EQ(m_client->save(kim, key128, "1").status, 200);
    EXPECT_EQ(m_client->save(kim, "Big", value4k).status, 200);

    struct Case {
        const char* what;
        std::string body;
        int status;
    };
    std::string base = "user_id=" + std::to_string(kim.userId) + "&game_id=13";
    // The 65 KiB value breaks the value limit too, but the 413 shows that the size of the whole
    // body decides first. "%G1" fails while decoding, whereas "%C0%AF" decodes into bytes that are
    // then rejected as invalid UTF-8.
    const Case cases[] = {
        {"key of 129 bytes", base + "&key=" + std::string(129, 'k') + "&value=1", 400},
        {"value of 4097 bytes", base + "&key=Huge&value=" + std::string(4097, '7'), 400},
        {"body over 64 KiB", base + "&key=Huge&value=" + std::string(65 * 1024, '7'), 413},
        {"empty key", base + "&key=&value=1", 400},
        {"no value", base + "&key=Huge", 400},
        {"no game", "user_id=" + std::to_string(kim.userId) + "&key=Huge&value=1", 400},
        {"broken escape", base + "&key=Huge&value=%G1", 400},
        {"key with a line break", base + "&key=a%0Ab&value=1", 400},
        {"value that is not UTF-8", base + "&key=Huge&value=%C0%AF", 400},
    };
    // Every case carries a valid token, so the status comes from the body and not from a missing
    // login.
    for (const Case& c : cases)
        EXPECT_EQ(m_client->post("saveKeyValue", c.body, kim.token).status, c.status) << c.what;
    // The two are the 128-byte key and "Big" from the start of the test.
    EXPECT_EQ(m_server->store().values(kim.userId, 13).size(), 2u) << "nothing refused was stored";
}

TEST(ServiceHttpLimits, KeysPerGameAreCapped)
{
    ServiceSettings settings;
    settings.maxKeysPerGame = 3;
    TestServer server(withSettings(settings));
    ASSERT_TRUE(server.start()) << server.error();
    ServiceClient client(server.port());
    Session kim = client.session("kim");
    for (const char* key : {"a", "b", "c"})
        EXPECT_EQ(client.save(kim, key, "1").status, 200);
    // The fourth key is refused with 409, but overwriting "a" still works at the cap because it
    // adds no key.
    EXPECT_EQ(client.save(kim, "d", "1").status, 409);
    EXPECT_EQ(client.save(kim, "a", "2").status, 200);
}

TEST(ServiceHttpLimits, LoginAttemptsArePerUserNameAndPerAddress)
{
    // Setting the other limit to 0 turns it off, so each half of the test sees the effect of one
    // limit only.
    ServiceSettings perName;
    perName.loginAttemptsPerName = 3;
    perName.attemptsPerAddress = 0;
    TestServer nameServer(withSettings(perName));
    ASSERT_TRUE(nameServer.start()) << nameServer.error();
    ServiceClient client(nameServer.port());
    client.registerUser("kim", "kim@example.com");
    client.registerUser("lee", "lee@example.com");
    // Wrong passwords are answered with 200 and a zero user id until the three attempts are used
    // up; only then does the status become 429. The count belongs to the name, so lee can still
    // log in from the same address.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(client.login("kim", "wrong1").status, 200);
    EXPECT_EQ(client.login("kim").status, 429) << "the right password waits too";
    EXPECT_EQ(client.login("KIM").status, 429) << "the name is counted however it is written";
    EXPECT_EQ(client.login("lee").status, 200);

    ServiceSettings perAddress;
    perAddress.loginAttemptsPerName = 0;
    perAddress.attemptsPerAddress = 3;
    TestServer addressServer(withSettings(perAddress));
    ASSERT_TRUE(addressServer.start()) << addressServer.error();
    ServiceClient other(addressServer.port());
    other.registerUser("kim", "kim@example.com");
    // Players behind one shared address who log in correctly never hold each other back.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(other.login("kim").status, 200) << "correct login " << i + 1;
    // None of these names is registered, so each login fails and uses up one of the three attempts
    // of the address. The five correct logins before them cost nothing, otherwise "a1" would
    // already get 429.
    for (const char* name : {"a1", "a2", "a3"})
        EXPECT_EQ(other.login(name).status, 200);
    EXPECT_EQ(other.login("a4").status, 429);
}

TEST_F(ServiceHttp, PasswordResetMailsAOneTimeLink)
{
    // This session is opened before the reset so that the last line can show it has ended.
    Session kim = m_client->session("kim");
    EXPECT_EQ(m_client->post("forgotPassword", "email=nobody%40example.com").body, "false");
    EXPECT_TRUE(mails().empty());

    // The address is matched without regard to case, but the mail goes to the spelling given at
    // registration, as the "To:" check below shows.
    EXPECT_EQ(m_client->post("forgotPassword", "email=KIM%40example.com").body, "true");
    auto sent = mails();
    ASSERT_EQ(sent.size(), 1u);
    std::ifstream file(sent[0]);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("To: kim@example.com\r\n"), std::string::npos);
    std::smatch link;
    // The match keeps iterators into the searched string, so the text needs a variable that lives
    // as long as the match is used.
    std::string mail = text.str();
    ASSERT_TRUE(std::regex_search(mail, link, std::regex(R"(/\?/ApiUsers/resetPassword/([0-9a-f]{64}))")));
    std::string token = link[1];
    // The prefix is the text before the matched path, so the server's base URL must appear ahead
    // of it.
    EXPECT_EQ(link.prefix().str().find(m_server->baseUrl()) != std::string::npos, true);

    // Opening the page shows the token but does not spend it, as the posts below still work with
    // it. Something not shaped like a token gets a 404.
    Answer page = m_client->get("resetPassword/" + token);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find(token), std::string::npos);
    EXPECT_EQ(m_client->get("resetPassword/<script>").status, 404);

    // The order matters: a password that is too short leaves the token usable, the accepted one
    // spends it, and the third post fails although its password is long enough.
    EXPECT_EQ(m_client->post("resetPassword", "token=" + token + "&password=short").body, "failed");
    EXPECT_EQ(m_client->post("resetPassword", "token=" + token + "&password=newsecret").body, "true")
        << "a refused password does not spend the token";
    EXPECT_EQ(m_client->post("resetPassword", "token=" + token + "&password=another1").body, "failed");

    EXPECT_EQ(m_client->login("kim").body, R"({"userid":0})");
    EXPECT_NE(m_client->login("kim", "newsecret").body.find("session_token"), std::string::npos);
    EXPECT_EQ(m_client->fetch(kim).status, 401) << "a reset ends the sessions opened with the old password";
}

TEST_F(ServiceHttp, RoutesOutsideTheApiAreRefused)
{
    httplib::Client raw("127.0.0.1", m_server->port());
    EXPECT_EQ(raw.Get("/")->status, 200);
    // A known route with the wrong method gives 405. The 404s come from a path other than "/", an
    // unknown route name, and a known route with one id where two are needed.
    EXPECT_EQ(raw.Get("/?/ApiUsers/authenticate")->status, 405);
    EXPECT_EQ(
        raw.Post("/other?/ApiUsers/authenticate", "username=a&password=b", "application/x-www-form-urlencoded")->status,
        404);
    EXPECT_EQ(raw.Get("/?/ApiUsers/deleteEverything")->status, 404);
    EXPECT_EQ(raw.Get("/?/ApiUsers/getGameDataByGame/1")->status, 404);
}

TEST_F(ServiceHttp, LogHasOneLinePerRequestAndNoSecrets)
{
    // Opening the session registers and logs in, so it accounts for the first two log lines. The
    // unusual password is easy to search for in them.
    Session kim = m_client->session("kim", "hunter22");
    m_client->save(kim, "SoreiRow1Col1", "1");
    m_client->post("forgotPassword", "email=kim%40example.com");
    // at() throws when no mail was written, so the test fails there instead of reading past the
    // end.
    std::string mail = [&] {
        std::ifstream file(mails().at(0));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }();
    std::smatch link;
    ASSERT_TRUE(std::regex_search(mail, link, std::regex("resetPassword/([0-9a-f]{64})")));
    std::string resetToken = link[1];
    m_client->get("resetPassword/" + resetToken);

    // A line is written once its answer has left, so the last one may trail a little.
    auto lines = m_server->logLines();
    // Waits at most about one second, 200 rounds of 5 ms, and stops as soon as five lines are
    // there.
    for (int i = 0; i < 200 && lines.size() < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        lines = m_server->logLines();
    }
    ASSERT_EQ(lines.size(), 5u) << "register, login, save, forgotPassword, reset page";
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("hunter22"), std::string::npos) << line;
        EXPECT_EQ(line.find(kim.token), std::string::npos) << line;
        // The reset token was part of the requested address, so it would show up here if the route
        // were logged unchanged.
        EXPECT_EQ(line.find(resetToken), std::string::npos) << line;
    }
    // Index 2 is the save, after register and login, and relies on the requests having been sent
    // one after another.
    EXPECT_NE(lines[2].find("POST /ApiUsers/saveKeyValue 200"), std::string::npos) << lines[2];
}

} // namespace
} // namespace novel::server::testing
