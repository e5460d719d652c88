// The files the service keeps on the disk: who may read them, and how large the SQLite
// log grows under load that never pauses.
#include "mail_outbox.h"
#include "sqlite_store.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <thread>

namespace novel::server::testing {
namespace {

unsigned modeOf(const std::filesystem::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0xFFFFu;
}

std::int64_t newAccount(Store& store, const std::string& name)
{
    NewAccount account;
    account.username = account.usernameKey = name;
    account.email = account.emailKey = name + "@example.com";
    account.passwordHash = "hash";
    return store.createAccount(account).id;
}

TEST(ServiceFiles, DatabaseLogAndMailArePrivateWhateverTheUmask)
{
    TempFolder folder;
    mode_t previous = ::umask(022);
    std::filesystem::path data = folder.path() / "state" / "novel-server";
    std::filesystem::path database = data / "accounts.db";
    {
        SqliteStore store(database.string(), 2);
        std::int64_t kim = newAccount(store, "kim");
        store.saveValue(kim, 13, "a", "1", 1, SaveLimits {});
        MailOutbox outbox(data / "outbox");
        MailMessage mail;
        mail.from = "no-reply@example.com";
        mail.to = "kim@example.com";
        mail.subject = "Password reset";
        mail.body = "a live link\n";
        MailDelivery delivered = outbox.deliver(mail);
        ASSERT_TRUE(delivered.ok) << delivered.detail;

        struct Case {
            std::filesystem::path path;
            unsigned mode;
        };
        const Case cases[] = {
            {folder.path() / "state", 0700},
            {data, 0700},
            {database, 0600},
            {database.string() + "-wal", 0600},
            {database.string() + "-shm", 0600},
            {data / "outbox", 0700},
            {delivered.detail, 0600},
        };
        for (const Case& c : cases)
            EXPECT_EQ(modeOf(c.path), c.mode) << c.path;
    }
    // A database made readable before is closed up when the service opens it.
    ::chmod(database.c_str(), 0644);
    {
        SqliteStore again(database.string(), 1);
        EXPECT_EQ(modeOf(database), 0600u);
    }
    ::umask(previous);
}

TEST(ServiceFiles, LogStaysSmallUnderLoadWithoutPauses)
{
    TempFolder folder;
    std::filesystem::path database = folder.path() / "accounts.db";
    // Saves without a flush each, so that a few seconds write a lot of log.
    SqliteStore store(database.string(), 2, false);
    std::vector<std::int64_t> accounts;
    for (int i = 0; i < 8; ++i)
        accounts.push_back(newAccount(store, "player" + std::to_string(i)));

    // Writers that never pause, and a reader that keeps the log in use.
    std::atomic<bool> stop {false};
    std::atomic<std::uintmax_t> largest {0};
    std::atomic<int> saves {0};
    std::vector<std::thread> threads;
    for (std::int64_t account : accounts) {
        threads.emplace_back([&, account] {
            std::string value(2000, 'v');
            for (int n = 0; !stop; ++n) {
                value[static_cast<std::size_t>(n) % value.size()] = static_cast<char>('a' + n % 26);
                store.saveValue(account, 13, "key" + std::to_string(n % 200), value, std::nullopt, SaveLimits {});
                ++saves;
            }
        });
    }
    threads.emplace_back([&] {
        while (!stop)
            (void)store.values(accounts[0], 13);
    });
    std::filesystem::path log = database.string() + "-wal";
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
        std::error_code ignored;
        largest = std::max<std::uintmax_t>(largest,
                                           std::filesystem::file_size(log, ignored) == std::uintmax_t(-1)
                                               ? 0
                                               : std::filesystem::file_size(log, ignored));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stop = true;
    for (auto& thread : threads)
        thread.join();
    ASSERT_GT(saves.load(), 500) << "the load was not heavy enough to say anything";
    // Without copies under load it grows by 10 MiB a second at these rates; with them a busy machine
    // that starves the copying thread still stays far below.
    EXPECT_LT(largest.load(), 32u * 1024 * 1024) << saves.load() << " saves";
}

} // namespace
} // namespace novel::server::testing
