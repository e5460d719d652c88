// Accounts and sessions: what an address and a name may be, how sessions end, which
// reset link works, and which password hashes a login rewrites.
#include "mailbox_address.h"
#include "service_client.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace novel::server::testing {
namespace {

TEST(MailboxAddress, OnlyASingleMailboxPasses)
{
    struct Case {
        std::string address;
        bool single;
    };
    const Case cases[] = {
        {"kim@example.com", true},
        {"kim.lee+games@mail.example.org", true},
        {"o'neil@example.ie", true},
        {"さくら@例え.テスト", true},
        {"a@x.example,b@y.example", false},
        {"a@x.example;b@y.example", false},
        {"Kim <kim@example.com>", false},
        {"\"kim lee\"@example.com", false},
        {"kim@example.com (Kim)", false},
        {"kim@@example.com", false},
        {"kim@localhost", false},
        {".kim@example.com", false},
        {"kim..lee@example.com", false},
        {"kim@-example.com", false},
        {"kim@example.com\r\nBcc: x@y.example", false},
        {std::string(65, 'k') + "@example.com", false},
        {"kim@" + std::string(63, 'e') + "." + std::string(63, 'e') + "." + std::string(63, 'e') + "." +
             std::string(63, 'e'),
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSingleMailbox(c.address), c.single) << c.address;
}

class AccountRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.start()) << m_server.error();
        m_client = std::make_unique<ServiceClient>(m_server.port());
    }

    std::string form(const std::string& name, const std::string& email, const std::string& password)
    {
        return "first_name=Kim&last_name=Lee&email=" + ServiceClient::escape(email) +
            "&username=" + ServiceClient::escape(name) + "&password=" + ServiceClient::escape(password) +
            "&newsletter=0&user_group_id=26";
    }

    std::set<std::string> resetTokens()
    {
        std::set<std::string> tokens;
        for (const auto& entry : std::filesystem::directory_iterator(m_server.outbox())) {
            std::ifstream file(entry.path());
            std::stringstream text;
            text << file.rdbuf();
            std::smatch link;
            std::string mail = text.str();
            if (std::regex_search(mail, link, std::regex("resetPassword/([0-9a-f]{64})")))
                tokens.insert(link[1]);
        }
        return tokens;
    }

    TestServer m_server;
    std::unique_ptr<ServiceClient> m_client;
};

TEST_F(AccountRules, LimitsCountCharactersAndAddressesAreSingleMailboxes)
{
    const std::string japanese22 = "あいうえおかきくけこさしすせそたちつてとなに"; // 22 characters, 66 bytes
    std::string name64;
    for (int i = 0; i < 32; ++i)
        name64 += "名前";
    struct Case {
        const char* what;
        std::string body;
        const char* answer;
    };
    const Case cases[] = {
        {"a list of addresses", form("kim", "a@x.example,b@y.example", "secret1"), "failed"},
        {"a display name", form("kim", "Kim <kim@example.com>", "secret1"), "failed"},
        {"a 22-character Japanese name", form(japanese22, "sakura@example.jp", "secret1"), "true"},
        {"64 characters of 3 bytes each", form(name64, "long@example.jp", "secret1"), "true"},
        {"65 characters", form(name64 + "x", "longer@example.jp", "secret1"), "failed"},
        {"a password of 6 characters in 18 bytes", form("lee", "lee@example.com", "秘密の言葉だ"), "true"},
        {"a password of 5 characters in 15 bytes", form("ann", "ann@example.com", "秘密の言葉"), "failed"},
        // The game's form counts UTF-16 units: three emoji are six, and pass it.
        {"a password of three emoji", form("emo", "emo@example.com", "😀😁😂"), "true"},
        {"a password of two emoji and a letter", form("emi", "emi@example.com", "😀😁a"), "failed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_client->post("register", c.body).body, c.answer) << c.what;
    EXPECT_NE(m_client->login(japanese22).body.find("session_token"), std::string::npos);
}

TEST_F(AccountRules, RefusedTokensSayWhyAndLogoutEndsTheSession)
{
    Session kim = m_client->session("kim");
    Session lee = m_client->session("lee");
    struct Case {
        const char* what;
        Session as;
        std::int64_t userId;
        const char* reason;
    };
    const Case cases[] = {
        {"no token", {kim.userId, ""}, kim.userId, "missing-token"},
        {"unknown token", {kim.userId, std::string(64, 'a')}, kim.userId, "session-ended"},
        {"garbled token", {kim.userId, "not a token"}, kim.userId, "session-ended"},
        {"another user's id", kim, lee.userId, "wrong-user"},
    };
    for (const Case& c : cases) {
        Answer saved = m_client->save(c.as, "Key", "1", c.userId);
        EXPECT_EQ(saved.status, 401) << c.what;
        EXPECT_EQ(saved.body, c.reason) << c.what;
        EXPECT_EQ(m_client->fetch(c.as, c.userId).body, c.reason) << c.what;
    }

    Session second = m_client->session("kim");
    EXPECT_EQ(m_client->post("logout", "", kim.token).body, "true");
    Answer after = m_client->fetch(kim);
    EXPECT_EQ(after.status, 401);
    EXPECT_EQ(after.body, "session-ended");
    EXPECT_EQ(m_client->fetch(second).status, 200) << "only the logged-out session ends";
    EXPECT_EQ(m_client->post("logout", "", kim.token).body, "true") << "logging out twice is no error";
    EXPECT_EQ(m_client->post("logout", "").status, 401);
    EXPECT_EQ(m_client->get("logout", second.token).status, 405);
}

TEST_F(AccountRules, OnlyTheNewestResetLinkWorks)
{
    m_client->registerUser("kim", "kim@example.com");
    ASSERT_EQ(m_client->post("forgotPassword", "email=kim%40example.com").body, "true");
    auto before = resetTokens();
    ASSERT_EQ(before.size(), 1u);
    std::string first = *before.begin();
    ASSERT_EQ(m_client->post("forgotPassword", "email=kim%40example.com").body, "true");
    auto after = resetTokens();
    after.erase(first);
    ASSERT_EQ(after.size(), 1u);
    std::string second = *after.begin();
    EXPECT_EQ(m_client->post("resetPassword", "token=" + first + "&password=newsecret").body, "failed");
    EXPECT_EQ(m_client->post("resetPassword", "token=" + second + "&password=newsecret").body, "true");
}

TEST(PasswordRehash, ALoginNeverRewritesAHashAtALowerCost)
{
    ASSERT_GE(sodium_init(), 0);
    HashCost low = HashCost::minimum();
    HashCost moreMemory {low.iterations, low.memoryBytes * 2};
    HashCost moreIterations {low.iterations + 1, low.memoryBytes};
    struct Case {
        const char* what;
        HashCost stored;
        HashCost current;
        bool rehash;
    };
    const Case cases[] = {
        {"same cost", low, low, false},
        {"current costs more memory", low, moreMemory, true},
        {"current costs more iterations", low, moreIterations, true},
        {"stored costs more memory", moreMemory, low, false},
        {"stored costs more iterations", moreIterations, low, false},
        {"one higher, one lower", moreMemory, moreIterations, false},
    };
    for (const Case& c : cases) {
        PasswordHasher storing(c.stored, 1);
        PasswordHasher current(c.current, 1);
        auto hash = storing.hash("secret1");
        ASSERT_TRUE(hash);
        EXPECT_EQ(PasswordHasher::costOf(*hash), c.stored) << c.what;
        EXPECT_EQ(current.needsRehash(*hash), c.rehash) << c.what;
    }
}

} // namespace
} // namespace novel::server::testing
