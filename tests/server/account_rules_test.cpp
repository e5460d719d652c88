// Accounts and sessions: what an address and a name may be, how sessions end, which
// reset link works, and which password hashes a login rewrites.
#include "mailbox_address.h"
#include "name_key.h"
#include "service_client.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace novel::server::testing {
namespace {

// Checks the account service mostly from outside: the fixture starts a server for each test and a
// client on its port, posts registration and login forms, and compares the exact text of the
// answers. Two tests need no server, one calling the address rule directly and one the password
// hasher. Where HTTP alone can't set up or show a state, tests go around it: reset tokens are read
// from the mails in the server's outbox folder, and an account with older keys is written straight
// to the store. Tables of cases run in order against one server, so earlier rows can decide what
// later rows answer.
TEST(MailboxAddress, OnlyASingleMailboxPasses)
{
    struct Case {
        std::string address;
        bool single;
    };
    // The last two rows test length. Sixty-five letters are one more than the 64 a local part may
    // have. In the long domain each label has the permitted 63 letters, but four of them and three
    // dots make 255, so only the total is too long.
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
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // m_client without checking it for null.
        ASSERT_TRUE(m_server.start()) << m_server.error();
        m_client = std::make_unique<ServiceClient>(m_server.port());
    }

    // The three arguments are escaped because a raw "+" or "&" in a form body would be read as a
    // space or as the start of another field.
    std::string form(const std::string& name, const std::string& email, const std::string& password)
    {
        return "first_name=Kim&last_name=Lee&email=" + ServiceClient::escape(email) +
            "&username=" + ServiceClient::escape(name) + "&password=" + ServiceClient::escape(password) +
            "&newsletter=0&user_group_id=26";
    }

    // Collects one token from each mail that holds a reset link. The folder is listed in no
    // particular order, so a caller finds the newest token by removing those it already knew.
    std::set<std::string> resetTokens()
    {
        std::set<std::string> tokens;
        for (const auto& entry : std::filesystem::directory_iterator(m_server.outbox())) {
            std::ifstream file(entry.path());
            std::stringstream text;
            text << file.rdbuf();
            std::smatch link;
            // The match keeps iterators into the searched text, so the text must be a named string
            // that lives as long as link.
            std::string mail = text.str();
            if (std::regex_search(mail, link, std::regex("resetPassword/([0-9a-f]{64})")))
                tokens.insert(link[1]);
        }
        return tokens;
    }

    // Declared before the client, so it is destroyed after it.
    TestServer m_server;
    std::unique_ptr<ServiceClient> m_client;
};

TEST_F(AccountRules, LimitsCountCharactersAndAddressesAreSingleMailboxes)
{
    const std::string japanese22 = "あいうえおかきくけこさしすせそたちつてとなに"; // 22 characters, 66 bytes
    // 32 rounds of two characters give exactly 64 characters, which take 192 bytes. A limit
    // counted in bytes would refuse this name.
    std::string name64;
    for (int i = 0; i < 32; ++i)
        name64 += "名前";
    struct Case {
        const char* what;
        std::string body;
        const char* answer;
    };
    // Each accepted row has a name and an address of its own, so no refusal here comes from a
    // duplicate. In the last row the units are 2 + 2 + 1 = 5, one short of the six that pass.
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

// Names and addresses that read the same are one: compared after NFKC and case folding,
// and a name that mixes scripts into a look-alike (a Cyrillic "а" among Latin letters)
// is refused.
TEST_F(AccountRules, NamesThatReadTheSameAreOneAccount)
{
    // Spelled as bytes so that an editor which normalizes Unicode can't turn the two forms of é
    // into one.
    const std::string nfc = "jos\xc3\xa9";    // josé, é as one character
    const std::string nfd = "jose\xcc\x81";   // josé, e and a combining accent
    const std::string upper = "JOS\xc3\x89";  // JOSÉ
    const std::string cyrillicA = "\xd0\xb0"; // а, U+0430
    struct Case {
        const char* what;
        std::string body;
        const char* answer;
    };
    // The first row must succeed before the next ones can clash with it. Those use fresh
    // addresses, so "failed-username" can come from the name alone. The Cyrillic look-alike comes
    // after the real ada1 and still gets plain "failed", which shows that it is refused for its
    // mixed scripts and not as a duplicate.
    const Case cases[] = {
        {"the first josé", form(nfc, "jose@example.com", "secret1"), "true"},
        {"josé with a combining accent", form(nfd, "other1@example.com", "secret1"), "failed-username"},
        {"JOSÉ", form(upper, "other2@example.com", "secret1"), "failed-username"},
        {"a full-width name folds to its plain form",
         form("\xef\xbd\x8a\xef\xbd\x8f\xef\xbd\x93\xc3\xa9", "other3@example.com", "secret1"), "failed-username"},
        {"the address with another case and accent form", form("ana", "JOSE\xcc\x81@example.com", "secret1"), "true"},
        {"ada1", form("ada1", "ada@example.com", "secret1"), "true"},
        {"ada1 with a Cyrillic a", form(cyrillicA + "da1", "ada2@example.com", "secret1"), "failed"},
        {"a name all in Cyrillic", form("\xd0\xb0\xd0\xbd\xd1\x8f", "anya@example.com", "secret1"), "true"},
        {"a Japanese name in three scripts",
         form("\xe5\xb1\xb1\xe7\x94\xb0\xe3\x81\x95\xe3\x82\xaf\xe3\x83\xa9", "yamada@example.jp", "secret1"), "true"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_client->post("register", c.body).body, c.answer) << c.what;
    // One account answers to all three spellings, although it was registered under the first.
    for (const std::string& name : {nfc, nfd, upper})
        EXPECT_NE(m_client->login(name).body.find("session_token"), std::string::npos) << "log in as " << name;
    // The name anne is new, so the address decides. It matches the one ana registered in capitals
    // with a combining accent.
    EXPECT_EQ(m_client->post("register", form("anne", "jos\xc3\xa9@example.com", "secret1")).body, "failed-email")
        << "the second address in NFC";
}

// An account made when keys folded only ASCII letters keeps its older key in the store:
// its owner still logs in, and nobody can register its name again.
TEST_F(AccountRules, AnAccountKeyedTheOlderWayIsStillFound)
{
    const std::string name = "\xc3\x89MILE"; // ÉMILE
    PasswordHasher hasher(HashCost::minimum(), 1);
    NewAccount old;
    old.username = name;
    // With only ASCII letters folded, É stays a capital while MILE becomes mile; full case folding
    // lowers the É too. The two keys therefore differ for this name.
    old.usernameKey = legacyComparisonKey(name);
    old.email = "\xc3\x89mile@example.com";
    old.emailKey = legacyComparisonKey(old.email);
    old.passwordHash = *hasher.hash("secret1");
    old.firstName = "E";
    old.lastName = "M";
    // Stored directly, so that the account carries exactly the keys set above and not those a
    // registration would compute.
    ASSERT_EQ(m_server.store().createAccount(old).result, CreateAccountResult::Created);
    // If both keys were equal, the checks below would pass without the older key ever being looked
    // up.
    ASSERT_NE(old.usernameKey, comparisonKey(name));
    EXPECT_NE(m_client->login(name).body.find("session_token"), std::string::npos);
    EXPECT_EQ(m_client->post("register", form(name, "new@example.com", "secret1")).body, "failed-username");
    // Uses an unused name, so that the older address key is what causes the refusal.
    EXPECT_EQ(m_client->post("register", form("emile2", old.email, "secret1")).body, "failed-email");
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
    // The first three rows ask for kim's own id, so the token alone is at fault. The last one
    // pairs a working token with lee's id.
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
        // Reading is held to the same checks as writing, with the same reason in the body.
        EXPECT_EQ(m_client->fetch(c.as, c.userId).body, c.reason) << c.what;
    }

    // Opened before the logout, so kim has two sessions at once and the test can tell ending one
    // from ending both.
    Session second = m_client->session("kim");
    EXPECT_EQ(m_client->post("logout", "", kim.token).body, "true");
    Answer after = m_client->fetch(kim);
    EXPECT_EQ(after.status, 401);
    EXPECT_EQ(after.body, "session-ended");
    EXPECT_EQ(m_client->fetch(second).status, 200) << "only the logged-out session ends";
    EXPECT_EQ(m_client->post("logout", "", kim.token).body, "true") << "logging out twice is no error";
    EXPECT_EQ(m_client->post("logout", "").status, 401);
    // The token is still good here, so the 405 is about the method and not about the session.
    EXPECT_EQ(m_client->get("logout", second.token).status, 405);
}

TEST_F(AccountRules, OnlyTheNewestResetLinkWorks)
{
    m_client->registerUser("kim", "kim@example.com");
    ASSERT_EQ(m_client->post("forgotPassword", "email=kim%40example.com").body, "true");
    auto before = resetTokens();
    // Exactly one token must exist, or *before.begin() could be the wrong one.
    ASSERT_EQ(before.size(), 1u);
    std::string first = *before.begin();
    ASSERT_EQ(m_client->post("forgotPassword", "email=kim%40example.com").body, "true");
    auto after = resetTokens();
    // The first mail is still in the folder, so its token has to be taken out. Had the second mail
    // repeated that token, nothing would be left and the next check would fail.
    after.erase(first);
    ASSERT_EQ(after.size(), 1u);
    std::string second = *after.begin();
    // The older link is tried first, so its refusal can't be a result of the newer one having been
    // used.
    EXPECT_EQ(m_client->post("resetPassword", "token=" + first + "&password=newsecret").body, "failed");
    EXPECT_EQ(m_client->post("resetPassword", "token=" + second + "&password=newsecret").body, "true");
}

TEST(PasswordRehash, ALoginNeverRewritesAHashAtALowerCost)
{
    // No server starts in this test, so it initializes libsodium itself. The call returns 1 when
    // that was done before, which is also fine.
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
    // In the last row the stored hash has twice the memory and the current cost has one more
    // iteration. Rewriting would raise one and halve the other, so the hash stays as it is.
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
        // Confirms that the hash string itself carries the cost it was made with, which the rehash
        // decision below is compared against.
        EXPECT_EQ(PasswordHasher::costOf(*hash), c.stored) << c.what;
        EXPECT_EQ(current.needsRehash(*hash), c.rehash) << c.what;
    }
}

} // namespace
} // namespace novel::server::testing
