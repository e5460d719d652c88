// The storage contract, run against SQLite and PostgreSQL alike.
#include "store_fixture.h"
#include "store_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace novel::server::testing {
namespace {

class StoreSuite : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        m_location = freshStoreLocation(GetParam(), m_folder);
        NOVEL_SKIP_WITHOUT_STORE(m_location, GetParam());
        m_store = openedStore(m_location, 4);
    }

    // The names are stored as given and their comparisonKey forms beside them, which is what
    // lookups and uniqueness go by. The first test reads the fixed fields back, so a change here
    // must be made there too.
    std::int64_t addAccount(const std::string& name, const std::string& email)
    {
        NewAccount account;
        account.username = name;
        account.usernameKey = comparisonKey(name);
        account.email = email;
        account.emailKey = comparisonKey(email);
        account.passwordHash = "hash-of-" + name;
        account.firstName = "First";
        account.lastName = "Last";
        account.newsletter = 1;
        account.userGroupId = 26;
        account.createdAt = 1700000000;
        auto outcome = m_store->createAccount(account);
        EXPECT_EQ(outcome.result, CreateAccountResult::Created);
        return outcome.id;
    }

    // The marker tells a missing key from a stored empty value, which one of the integer cases
    // saves.
    std::string valueOf(std::int64_t account, std::int64_t game, const std::string& key)
    {
        for (const StoredPair& pair : m_store->values(account, game)) {
            if (pair.key == key)
                return pair.value;
        }
        return "<absent>";
    }

    // Hands the store both the text and integerValue of it, on which the rule that progress never
    // shrinks depends. The high default limit keeps it out of tests about other things.
    SaveResult save(std::int64_t account, const std::string& key, const std::string& value, int maxKeys = 1000,
                    std::int64_t game = 13)
    {
        return m_store->saveValue(account, game, key, value, integerValue(value), SaveLimits {.keysPerGame = maxKeys});
    }

    // Declared before m_store so that it is destroyed after it: the store closes before its folder
    // is removed.
    TempFolder m_folder;
    std::string m_location;
    std::unique_ptr<Store> m_store;
};

TEST_P(StoreSuite, AccountsAreUniqueByNameAndAddressAndReadBack)
{
    std::int64_t kim = addAccount("Kim", "kim@example.com");
    ASSERT_GT(kim, 0);

    NewAccount again;
    again.username = "kim";
    again.usernameKey = "kim";
    again.email = "KIM@example.com";
    again.emailKey = "kim@example.com";
    again.passwordHash = "x";
    // Both taken: the address is named first.
    EXPECT_EQ(m_store->createAccount(again).result, CreateAccountResult::EmailTaken);
    again.email = again.emailKey = "other@example.com";
    EXPECT_EQ(m_store->createAccount(again).result, CreateAccountResult::UsernameTaken);

    // Found by the key "kim", yet the spelling "Kim" given at creation comes back.
    auto byName = m_store->accountByUsername("kim");
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->id, kim);
    EXPECT_EQ(byName->username, "Kim");
    EXPECT_EQ(byName->email, "kim@example.com");
    EXPECT_EQ(byName->passwordHash, "hash-of-Kim");
    EXPECT_EQ(byName->newsletter, 1);
    EXPECT_EQ(byName->userGroupId, 26);
    EXPECT_EQ(byName->createdAt, 1700000000);
    EXPECT_EQ(m_store->accountByEmail("kim@example.com")->id, kim);
    EXPECT_EQ(m_store->accountById(kim)->username, "Kim");
    EXPECT_FALSE(m_store->accountByUsername("nobody"));
    EXPECT_FALSE(m_store->accountById(kim + 100));

    m_store->setPasswordHash(kim, "new-hash");
    EXPECT_EQ(m_store->accountById(kim)->passwordHash, "new-hash");
}

TEST_P(StoreSuite, SessionsLiveUntilTheirExpiryAndCanBeDropped)
{
    std::int64_t kim = addAccount("kim", "kim@example.com");
    std::int64_t lee = addAccount("lee", "lee@example.com");
    m_store->addSession("digest-a", kim, 1000);
    m_store->addSession("digest-b", kim, 5000);
    m_store->addSession("digest-c", lee, 5000);

    EXPECT_EQ(m_store->sessionAccount("digest-a", 999), kim);
    EXPECT_FALSE(m_store->sessionAccount("digest-a", 1000)) << "a session ends at its expiry";
    EXPECT_FALSE(m_store->sessionAccount("digest-unknown", 0));

    m_store->purgeExpired(2000);
    // Asked as of time 0, when this session would still be valid, so an empty answer proves that
    // the purge removed the row.
    EXPECT_FALSE(m_store->sessionAccount("digest-a", 0));
    EXPECT_EQ(m_store->sessionAccount("digest-b", 2000), kim);

    m_store->dropSessions(kim);
    EXPECT_FALSE(m_store->sessionAccount("digest-b", 2000));
    EXPECT_EQ(m_store->sessionAccount("digest-c", 2000), lee) << "only the account's own sessions go";
}

TEST_P(StoreSuite, OnlyTheNewestResetTokenWorksOnceAndNotAfterExpiry)
{
    std::int64_t kim = addAccount("kim", "kim@example.com");
    std::int64_t lee = addAccount("lee", "lee@example.com");
    m_store->addResetToken("reset-1", kim, 1000);
    m_store->addResetToken("reset-2", kim, 1000);
    m_store->addResetToken("reset-lee", lee, 1000);

    EXPECT_FALSE(m_store->takeResetToken("reset-1", 500)) << "a newer token replaces every older one";
    EXPECT_EQ(m_store->takeResetToken("reset-2", 500), kim);
    EXPECT_FALSE(m_store->takeResetToken("reset-2", 500)) << "a reset token is spent by its first use";
    EXPECT_EQ(m_store->takeResetToken("reset-lee", 500), lee) << "another account's token stays";

    m_store->addResetToken("reset-3", kim, 1000);
    EXPECT_FALSE(m_store->takeResetToken("reset-3", 1000));
    // Time 0 lies before the expiry of 1000, so only the removal by the failed take above can
    // explain the refusal.
    EXPECT_FALSE(m_store->takeResetToken("reset-3", 0)) << "an expired token is removed, not kept for later";
}

TEST_P(StoreSuite, IntegerProgressNeverGoesBackwardsOtherValuesAreReplaced)
{
    std::int64_t kim = addAccount("kim", "kim@example.com");
    struct Case {
        const char* stored;
        const char* sent;
        const char* kept;
        SaveResult result;
    };
    // The larger number is kept only when both values are integers; otherwise the sent text
    // replaces the stored one. Equal numbers count as Stored. 3000000000 does not fit in 32 bits:
    // wrapped, it would be -1294967296 and lose to 7. " 10" beats "9" as a number though it sorts
    // first as text, and it keeps its space.
    const Case cases[] = {
        {"1", "0", "1", SaveResult::KeptLarger},
        {"0", "1", "1", SaveResult::Stored},
        {"5", "5", "5", SaveResult::Stored},
        {"-2", "-5", "-2", SaveResult::KeptLarger},
        {"3000000000", "7", "3000000000", SaveResult::KeptLarger},
        {"9", " 10", " 10", SaveResult::Stored},
        {"5", "abc", "abc", SaveResult::Stored},
        {"abc", "3", "3", SaveResult::Stored},
        {"2.5", "1", "1", SaveResult::Stored},
        {"4", "", "", SaveResult::Stored},
    };
    int index = 0;
    for (const Case& c : cases) {
        // A key of its own for each case, so the first save never meets an earlier case's value.
        std::string key = "Key" + std::to_string(index++);
        ASSERT_EQ(save(kim, key, c.stored), SaveResult::Stored);
        EXPECT_EQ(save(kim, key, c.sent), c.result) << c.stored << " then " << c.sent;
        EXPECT_EQ(valueOf(kim, 13, key), c.kept) << c.stored << " then " << c.sent;
    }
}

TEST_P(StoreSuite, KeyLimitCountsNewKeysPerAccountAndGame)
{
    std::int64_t kim = addAccount("kim", "kim@example.com");
    std::int64_t lee = addAccount("lee", "lee@example.com");
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(save(kim, "k" + std::to_string(i), "1", 3), SaveResult::Stored);

    EXPECT_EQ(save(kim, "k3", "1", 3), SaveResult::TooManyKeys);
    EXPECT_EQ(valueOf(kim, 13, "k3"), "<absent>");
    EXPECT_EQ(save(kim, "k0", "2", 3), SaveResult::Stored) << "a key already held can still change";
    EXPECT_EQ(save(kim, "k3", "1", 3, 14), SaveResult::Stored) << "another game has its own limit";
    EXPECT_EQ(save(lee, "k3", "1", 3), SaveResult::Stored) << "another account has its own limit";
}

TEST_P(StoreSuite, ValuesAreOrderedByKeyBytesAndKeptApartPerAccountAndGame)
{
    std::int64_t kim = addAccount("kim", "kim@example.com");
    std::int64_t lee = addAccount("lee", "lee@example.com");
    for (const char* key : {"b", "_", "B", "a", "Z"})
        save(kim, key, key);
    save(kim, "other-game", "1", 1000, 14);
    save(lee, "lee-only", "1");

    // Byte order puts capitals first, then the underscore, then small letters: 0x42, 0x5A, 0x5F,
    // 0x61, 0x62. A language's sorting rules could put a before B, and the order of saving above
    // differs as well.
    std::vector<StoredPair> expected = {{"B", "B"}, {"Z", "Z"}, {"_", "_"}, {"a", "a"}, {"b", "b"}};
    EXPECT_EQ(m_store->values(kim, 13), expected);
    EXPECT_EQ(m_store->values(lee, 13), (std::vector<StoredPair> {{"lee-only", "1"}}));
    EXPECT_TRUE(m_store->values(kim, 99).empty());
}

TEST_P(StoreSuite, ReopeningKeepsEverything)
{
    std::int64_t kim = addAccount("kim", "kim@example.com");
    save(kim, "SoreiRow1Col1", "1");
    m_store->addSession("digest", kim, 5000);
    m_store.reset();

    m_store = openedStore(m_location, 2);
    EXPECT_EQ(m_store->accountByUsername("kim")->id, kim);
    EXPECT_EQ(valueOf(kim, 13, "SoreiRow1Col1"), "1");
    EXPECT_EQ(m_store->sessionAccount("digest", 0), kim);
}

TEST_P(StoreSuite, ConcurrentSavesKeepTheLargestAndTheKeyLimit)
{
    std::int64_t kim = addAccount("kim", "kim@example.com");
    constexpr int kThreads = 8;
    constexpr int kLimit = 10;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Thread t sends t * 20 + i, so the eight threads cover 0 to 159 once each and 159
            // must remain. Each thread saves "shared" before a key of its own, so "shared" is held
            // before the limit can fill. Of the 160 other keys just 9 then fit, whichever come
            // first. Refusals are expected, so results are not checked here.
            for (int i = 0; i < 20; ++i) {
                save(kim, "shared", std::to_string(t * 20 + i), kLimit);
                save(kim, "t" + std::to_string(t) + "-" + std::to_string(i), "1", kLimit);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(valueOf(kim, 13, "shared"), std::to_string(kThreads * 20 - 1));
    EXPECT_EQ(m_store->values(kim, 13).size(), static_cast<std::size_t>(kLimit));
}

// storeKindName turns the parameter into the end of the test's name, so a new kind must be made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Stores, StoreSuite, ::testing::Values("sqlite", "postgresql"), storeKindName);

TEST(OpenStore, UnknownOrEmptyLocationsAreClearErrors)
{
    struct Case {
        const char* location;
        const char* message;
    };
    for (const Case& c :
         {Case {"mysql://x", "unknown database location"}, Case {"sqlite:", "names no file"},
          Case {"sqlite:/proc/no/such/folder/accounts.db", "sqlite: cannot open"},
          Case {"postgresql://nobody@127.0.0.1:1/none?connect_timeout=2", "postgresql: cannot connect"}}) {
        auto opened = openStore(c.location, 1);
        ASSERT_FALSE(opened) << c.location << " opened";
        EXPECT_NE(opened.error().what.find(c.message), std::string::npos) << opened.error().what;
    }
}

} // namespace
} // namespace novel::server::testing
