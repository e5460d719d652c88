#pragma once
// SqliteStore: the embedded default store, one database file in WAL mode. SQLite lets
// one writer in at a time, so writes share one connection under a lock while reads use
// a small pool of their own connections and never wait for a writer. Checkpoints (the
// copy of the write-ahead log into the database file, with its disk flush) run on a
// thread of their own, in the pauses between bursts of writes (the game sends its
// saves in bursts) and, under unbroken load, whenever the log passes a few MiB; after a
// calm second the log file is cut back to nothing.
#include "connection_pool.h"
#include "store.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace novel::server {

class SqliteConnection;

class SqliteStore final : public Store {
public:
    // Opens or creates the file (and its folder) and the schema; throws StoreError.
    // Without `durableSaves` commits are not flushed to the disk one by one (see
    // openStore). The file and its companions are made private to the service's user.
    SqliteStore(const std::string& path, int readers, bool durableSaves = true);
    ~SqliteStore() override;

    CreateAccountOutcome createAccount(const NewAccount& account) override;
    std::optional<Account> accountByUsername(std::string_view usernameKey) override;
    std::optional<Account> accountByEmail(std::string_view emailKey) override;
    std::optional<Account> accountById(std::int64_t id) override;
    void setPasswordHash(std::int64_t accountId, std::string_view passwordHash) override;
    void addSession(std::string_view tokenDigest, std::int64_t accountId, std::int64_t expiresAt) override;
    std::optional<std::int64_t> sessionAccount(std::string_view tokenDigest, std::int64_t now) override;
    void dropSessions(std::int64_t accountId) override;
    void dropSession(std::string_view tokenDigest) override;
    void addResetToken(std::string_view tokenDigest, std::int64_t accountId, std::int64_t expiresAt) override;
    std::optional<std::int64_t> takeResetToken(std::string_view tokenDigest, std::int64_t now) override;
    SaveResult saveValue(std::int64_t accountId, std::int64_t gameId, std::string_view key, std::string_view value,
                         std::optional<std::int64_t> intValue, const SaveLimits& limits) override;
    std::vector<StoredPair> values(std::int64_t accountId, std::int64_t gameId) override;
    void purgeExpired(std::int64_t now) override;

private:
    struct PendingSave;
    void commitBatch(const std::vector<PendingSave*>& batch);
    SaveResult saveOne(const PendingSave& save);
    void checkpointLoop();
    static int onWalCommit(void* store, ::sqlite3* db, const char* name, int pages);

    std::unique_ptr<SqliteConnection> m_writer;
    std::unique_ptr<SqliteConnection> m_checkpointer;
    std::thread m_checkpointThread;
    std::mutex m_checkpointMutex;
    std::condition_variable m_checkpointWake;
    bool m_stopping = false;
    std::atomic<int> m_walPages {0};
    std::atomic<std::int64_t> m_lastCommitNs {0};
    std::mutex m_writerMutex;
    std::mutex m_batchMutex;
    std::condition_variable m_batchDone;
    std::vector<PendingSave*> m_pendingSaves;
    bool m_batchRunning = false;
    ConnectionPool<SqliteConnection> m_readers;
};

} // namespace novel::server
