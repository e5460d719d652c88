// SqliteStore: connection wrapper with prepared statements, schema, then the Store
// operations (accounts, sessions, reset tokens, key/value pairs).
#include "sqlite_store.h"

#include "store_schema.h"

#include "account_columns.h"
#include "private_files.h"

#include <sqlite3.h>

#include <array>
#include <filesystem>

namespace novel::server {

namespace {

// Each enumerator is an index into kSql and into a connection's prepared statements, so its
// position must match that of its text in kSql. Count stays last because it gives the arrays their
// size.
enum class Sql {
    InsertAccount,
    AccountByUsername,
    AccountByEmail,
    AccountById,
    SetPasswordHash,
    AddSession,
    SessionAccount,
    DropSessions,
    DropSession,
    DropResetTokens,
    AddResetToken,
    TakeResetToken,
    SaveValue,
    KeyExists,
    AccountUsage,
    StoredValue,
    Values,
    PurgeSessions,
    PurgeResetTokens,
    Count,
};

// Listed in the order of Sql. Sizes are measured on a cast to BLOB because length() of a text
// counts characters: "é" is one character but two bytes in UTF-8, and saveOne() compares these
// sums with byte counts. The save statement numbers its parameters because it uses account, game
// and key several times.
constexpr std::array<const char*, static_cast<std::size_t>(Sql::Count)> kSql = {
    "INSERT INTO accounts (username, username_key, email, email_key, password_hash, first_name, last_name, "
    "newsletter, user_group_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
    "SELECT " NOVEL_ACCOUNT_COLUMNS " FROM accounts WHERE username_key = ?",
    "SELECT " NOVEL_ACCOUNT_COLUMNS " FROM accounts WHERE email_key = ?",
    "SELECT " NOVEL_ACCOUNT_COLUMNS " FROM accounts WHERE id = ?",
    "UPDATE accounts SET password_hash = ? WHERE id = ?",
    "INSERT INTO sessions (token_digest, account_id, expires_at) VALUES (?, ?, ?)",
    "SELECT account_id FROM sessions WHERE token_digest = ? AND expires_at > ?",
    "DELETE FROM sessions WHERE account_id = ?",
    "DELETE FROM sessions WHERE token_digest = ?",
    "DELETE FROM reset_tokens WHERE account_id = ?",
    "INSERT INTO reset_tokens (token_digest, account_id, expires_at) VALUES (?, ?, ?)",
    "DELETE FROM reset_tokens WHERE token_digest = ? RETURNING account_id, expires_at",
    // A new key goes in only while the account and game hold fewer than the limit; an
    // integer never lowers a larger stored integer.
    "INSERT INTO key_values (account_id, game_id, key, value, int_value) "
    "SELECT ?1, ?2, ?3, ?4, ?5 WHERE EXISTS (SELECT 1 FROM key_values WHERE account_id = ?1 AND game_id = ?2 AND key = "
    "?3) "
    "OR (SELECT count(*) FROM key_values WHERE account_id = ?1 AND game_id = ?2) < ?6 "
    "ON CONFLICT (account_id, game_id, key) DO UPDATE SET value = excluded.value, int_value = excluded.int_value "
    "WHERE key_values.int_value IS NULL OR excluded.int_value IS NULL OR excluded.int_value >= key_values.int_value",
    "SELECT 1 FROM key_values WHERE account_id = ? AND game_id = ? AND key = ?",
    "SELECT count(*), coalesce(sum(length(CAST(key AS BLOB)) + length(CAST(value AS BLOB))), 0) FROM key_values "
    "WHERE account_id = ?",
    "SELECT length(CAST(value AS BLOB)), int_value FROM key_values WHERE account_id = ? AND game_id = ? AND key = ?",
    "SELECT key, value FROM key_values WHERE account_id = ? AND game_id = ? ORDER BY key",
    "DELETE FROM sessions WHERE expires_at <= ?",
    "DELETE FROM reset_tokens WHERE expires_at <= ?",
};
static_assert(kSql.size() == static_cast<std::size_t>(Sql::Count));

} // namespace

// One open database with its prepared statements.
class SqliteConnection {
public:
    // Tables are created before the statements are prepared, since preparing fails on a table that
    // does not exist. Connections opened with createSchema false therefore rely on an earlier one
    // having created them.
    SqliteConnection(const std::string& path, bool createSchema, bool durable)
    {
        // sqlite3_open_v2 hands out a handle even when it fails, and a throwing
        // constructor runs no destructor: release here whatever was opened.
        try {
            // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not
            // use one at the same time. m_writerMutex, lending from the pool and the single
            // checkpoint thread provide for that.
            int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
            if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK)
                fail("cannot open the database");
            // Result codes now carry details above the low byte, which is why Query masks with
            // 0xff: a unique violation is 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT.
            sqlite3_extended_result_codes(m_db, 1);
            // Waits up to five seconds for a lock held by another connection before reporting
            // busy; checkpointLoop() sets a shorter time on its own connection.
            sqlite3_busy_timeout(m_db, 5000);
            // With a write-ahead log, readers go on seeing the last committed state while the
            // writer adds to the log, so lookups need not wait for saves.
            exec("PRAGMA journal_mode = WAL");
            // FULL flushes the log at every commit, so an answered save survives a crash
            // of the machine; NORMAL flushes only at checkpoints.
            exec(durable ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
            // Stops commits from copying the log back themselves; checkpointLoop() does that on
            // its own thread, so no save pays for it.
            exec("PRAGMA wal_autocheckpoint = 0");
            // A log that once grew under a burst is cut back to this when it restarts.
            exec("PRAGMA journal_size_limit = 4194304");
            // SQLite keeps this setting per connection, so it has to be repeated on each one
            // opened.
            exec("PRAGMA foreign_keys = ON");
            if (createSchema)
                exec(accountTables(kSqliteTypes).c_str());
            for (std::size_t i = 0; i < kSql.size(); ++i) {
                // PERSISTENT tells SQLite that the statement will be kept for a long time and
                // reused; the length of -1 reads the text up to its terminating zero.
                if (sqlite3_prepare_v3(m_db, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &m_statements[i], nullptr) !=
                    SQLITE_OK)
                    fail("cannot prepare a statement");
            }
        } catch (...) {
            release();
            throw;
        }
    }

    ~SqliteConnection() { release(); }

    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3_stmt* statement(Sql which) { return m_statements[static_cast<std::size_t>(which)]; }
    sqlite3* handle() { return m_db; }

    // For SQL that returns no rows of interest. The message belongs to SQLite's allocator, so it
    // is copied into a string before being freed and thrown.
    void exec(const char* sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            std::string text = message ? message : "unknown error";
            sqlite3_free(message);
            throw StoreError("sqlite: " + text);
        }
    }

    // Reads the connection's latest error, so call it directly after the failing call, before
    // another one replaces the message. A null handle means SQLite could not even allocate the
    // connection.
    [[noreturn]] void fail(const char* what)
    {
        std::string detail = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        throw StoreError(std::string("sqlite: ") + what + ": " + detail);
    }

private:
    // Also works on a half-built connection: statements not yet prepared are null, and SQLite
    // ignores null in both the finalize and the close call.
    void release()
    {
        for (sqlite3_stmt* statement : m_statements)
            sqlite3_finalize(statement);
        sqlite3_close_v2(m_db);
    }

    sqlite3* m_db = nullptr;
    // The empty braces set the pointers to null, which release() depends on when preparing stops
    // partway.
    std::array<sqlite3_stmt*, kSql.size()> m_statements {};
};

namespace {

// Binds, steps and resets one prepared statement; a failed step throws.
class Query {
public:
    // Borrows the connection's one copy of the statement. Two live Query objects for the same
    // statement on one connection would disturb each other, so functions keep them in small
    // scopes.
    Query(SqliteConnection& connection, Sql which) : m_connection(connection), m_statement(connection.statement(which))
    {
    }
    ~Query()
    {
        // A statement left unreset after returning a row keeps its read transaction open, which
        // pins the log and hinders checkpoints. Resetting leaves the bound values in place, hence
        // the separate clearing.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(int index, std::string_view text)
    {
        // TRANSIENT makes SQLite copy the text at once, so the caller's view need not outlive this
        // call.
        check(sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Query& bind(int index, std::int64_t number)
    {
        check(sqlite3_bind_int64(m_statement, index, number));
        return *this;
    }
    Query& bind(int index, std::optional<std::int64_t> number)
    {
        check(number ? sqlite3_bind_int64(m_statement, index, *number) : sqlite3_bind_null(m_statement, index));
        return *this;
    }

    // True while a row is available.
    bool step()
    {
        int result = sqlite3_step(m_statement);
        if (result == SQLITE_ROW)
            return true;
        if (result == SQLITE_DONE)
            return false;
        // A refused constraint is reported as "no row" and remembered, so that callers can turn it
        // into an outcome through violatedConstraint(); other errors throw.
        m_lastError = result;
        if ((result & 0xff) == SQLITE_CONSTRAINT)
            return false;
        m_connection.fail("statement failed");
    }

    bool violatedConstraint() const { return (m_lastError & 0xff) == SQLITE_CONSTRAINT; }
    // Counts the rows of the connection's latest completed write, so ask before another statement
    // runs on it.
    int changes() { return sqlite3_changes(m_connection.handle()); }

    std::int64_t integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    std::string text(int column) const
    {
        // The text is fetched first because that call may convert the column, and the byte count
        // is then the size of the converted form. Using the count keeps zero bytes inside the
        // text; NULL becomes an empty string.
        const unsigned char* data = sqlite3_column_text(m_statement, column);
        int size = sqlite3_column_bytes(m_statement, column);
        return data ? std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
    }

private:
    void check(int result)
    {
        if (result != SQLITE_OK)
            m_connection.fail("cannot bind a value");
    }

    SqliteConnection& m_connection;
    sqlite3_stmt* m_statement;
    int m_lastError = SQLITE_OK;
};

// The type of `key` selects the bind() overload, text for names and addresses or an integer for
// ids. Callers holding a std::string pass a view to avoid copying it.
std::optional<Account> findAccount(SqliteConnection& connection, Sql which, auto key)
{
    Query query(connection, which);
    query.bind(1, key);
    if (!query.step())
        return std::nullopt;
    return readAccount(query);
}

// Sessions and reset tokens go in alike; a row the constraints refuse is a failure of
// the store, not an outcome the service acts on.
void insertToken(SqliteConnection& writer, Sql which, std::string_view tokenDigest, std::int64_t accountId,
                 std::int64_t expiresAt, const char* kind)
{
    // The connection is the writer, so the caller must already hold m_writerMutex.
    Query query(writer, which);
    query.bind(1, tokenDigest).bind(2, accountId).bind(3, expiresAt);
    query.step();
    if (query.violatedConstraint())
        throw StoreError(std::string("sqlite: ") + kind + " could not be stored");
}

} // namespace

// The order matters: files get their mode before SQLite opens them, the writer creates the tables
// before other connections prepare statements on them, and the thread starts last because it uses
// the checkpointer at once.
SqliteStore::SqliteStore(const std::string& path, int readers, bool durableSaves)
{
    // SQLite gives the log and shared-memory files the mode of the database file, so
    // a database made private keeps its companions private too.
    std::filesystem::path file(path);
    if (file.has_parent_path())
        makePrivateFolder(file.parent_path(), false);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::path companion = path + suffix;
        std::error_code ignored;
        // The empty suffix is the database file itself, which is created when missing. The log and
        // shared-memory files are touched just when an earlier run left them behind; otherwise
        // SQLite creates them.
        if (*suffix == '\0' || std::filesystem::exists(companion, ignored)) {
            if (auto error = makePrivateFile(companion))
                throw StoreError("sqlite: cannot open the database: cannot create " + companion.string() + ": " +
                                 error.message());
        }
    }
    m_writer = std::make_unique<SqliteConnection>(path, true, durableSaves);
    // At least one reader is opened even when `readers` is zero or negative, since lookups borrow
    // from this pool.
    for (int i = 0; i < std::max(1, readers); ++i)
        m_readers.add(std::make_unique<SqliteConnection>(path, false, durableSaves));
    sqlite3_wal_hook(m_writer->handle(), &SqliteStore::onWalCommit, this);
    m_checkpointer = std::make_unique<SqliteConnection>(path, false, durableSaves);
    m_checkpointThread = std::thread([this] { checkpointLoop(); });
}

SqliteStore::~SqliteStore()
{
    {
        // Setting the flag under the mutex keeps it from falling between the loop's test and its
        // wait, where the wake-up would be missed.
        std::lock_guard lock(m_checkpointMutex);
        m_stopping = true;
    }
    m_checkpointWake.notify_all();
    // The checkpointer connection has no lock of its own, so the thread must have ended before it
    // is used here.
    m_checkpointThread.join();
    // A last full checkpoint, so the database file alone holds everything.
    sqlite3_wal_checkpoint_v2(m_checkpointer->handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

namespace {

// The first pause lets a short log be copied back between bursts of saves; the second, longer one
// must pass before the log file is cut to nothing.
constexpr auto kQuietBeforeCheckpoint = std::chrono::milliseconds(50);
constexpr auto kQuietBeforeTruncate = std::chrono::seconds(1);
// Under unbroken load the log is copied back once it holds this many pages (2 MiB at
// the default page size), and the next write starts it again from the beginning.
constexpr int kCheckpointPages = 512;
// Readers that keep the log in use can stop a copy from completing; past this the
// checkpoint waits for them (and holds writers back for that moment).
constexpr int kForcedCheckpointPages = 4 * kCheckpointPages;
// How long a checkpoint that waits may hold writers back waiting for readers.
constexpr int kCheckpointBusyMs = 20;

std::int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// SQLite calls this on the committing thread after each commit of the writer, with the log's
// current length in pages. It just notes the length and time and leaves the copying to the loop.
// An error returned here would be passed on to the commit.
int SqliteStore::onWalCommit(void* store, sqlite3*, const char*, int pages)
{
    auto* self = static_cast<SqliteStore*>(store);
    self->m_walPages = pages;
    self->m_lastCommitNs = steadyNanoseconds();
    // Shorter logs need no wake-up, because the loop looks by itself every 50 ms.
    if (pages >= kCheckpointPages)
        self->m_checkpointWake.notify_all();
    return SQLITE_OK;
}

void SqliteStore::checkpointLoop()
{
    // Replaces the five seconds set on opening, so that a checkpoint waiting for readers gives up
    // soon and is tried again in a later round.
    sqlite3_busy_timeout(m_checkpointer->handle(), kCheckpointBusyMs);
    std::int64_t lastTruncateNs = 0;
    std::unique_lock lock(m_checkpointMutex);
    while (!m_stopping) {
        m_checkpointWake.wait_for(lock, kQuietBeforeCheckpoint);
        if (m_stopping)
            break;
        // The values are read once, so the choice below works on fixed numbers and `pages` can
        // later show whether a commit came in meanwhile.
        int pages = m_walPages;
        std::int64_t lastCommit = m_lastCommitNs;
        std::int64_t quietNs = steadyNanoseconds() - lastCommit;
        int mode = -1;
        // Tested first, so a calm log is truncated whatever its length. With a last commit at 10
        // s, the round at 11.2 s truncates; lastTruncateNs is then later than the commit, so it is
        // not repeated until something new is written. Under load, 600 pages give a passive copy
        // and 2048 or more a restart, while 3 pages are copied after 50 quiet milliseconds.
        if (quietNs > std::chrono::nanoseconds(kQuietBeforeTruncate).count() && lastTruncateNs < lastCommit)
            mode = SQLITE_CHECKPOINT_TRUNCATE; // give the disk space back once things are calm
        else if (pages >= kForcedCheckpointPages)
            mode = SQLITE_CHECKPOINT_RESTART;
        else if (pages >= kCheckpointPages ||
                 (pages > 0 && quietNs > std::chrono::nanoseconds(kQuietBeforeCheckpoint).count()))
            mode = SQLITE_CHECKPOINT_PASSIVE; // copies what it can, holding up no one
        if (mode < 0)
            continue;
        // The mutex is free during the disk work, so the destructor can set its flag without
        // waiting for the copy.
        lock.unlock();
        int logFrames = 0;
        int copiedFrames = 0;
        int result = sqlite3_wal_checkpoint_v2(m_checkpointer->handle(), nullptr, mode, &logFrames, &copiedFrames);
        // Clears the count only if it is still the one read above. If it was 600 and a commit
        // raised it to 604 during the copy, the exchange fails and 604 stays, so the new pages are
        // not forgotten.
        if (result == SQLITE_OK && logFrames == copiedFrames)
            m_walPages.compare_exchange_strong(pages, 0);
        // Recorded on success alone, so a truncation that readers prevented is tried again.
        if (result == SQLITE_OK && mode == SQLITE_CHECKPOINT_TRUNCATE)
            lastTruncateNs = steadyNanoseconds();
        lock.lock();
    }
}

CreateAccountOutcome SqliteStore::createAccount(const NewAccount& account)
{
    // Held from the first check to reading the new id, so no other write of this store can take
    // the name or address in between. When both are taken, the address is reported.
    std::lock_guard lock(m_writerMutex);
    if (findAccount(*m_writer, Sql::AccountByEmail, std::string_view(account.emailKey)))
        return {CreateAccountResult::EmailTaken};
    if (findAccount(*m_writer, Sql::AccountByUsername, std::string_view(account.usernameKey)))
        return {CreateAccountResult::UsernameTaken};
    Query query(*m_writer, Sql::InsertAccount);
    query.bind(1, account.username).bind(2, account.usernameKey).bind(3, account.email).bind(4, account.emailKey);
    query.bind(5, account.passwordHash).bind(6, account.firstName).bind(7, account.lastName);
    query.bind(8, std::int64_t {account.newsletter})
        .bind(9, std::int64_t {account.userGroupId})
        .bind(10, account.createdAt);
    query.step();
    if (query.violatedConstraint())
        return {CreateAccountResult::UsernameTaken};
    // The id is that of the connection's latest insert, so it must be read before the lock is
    // released.
    return {CreateAccountResult::Created, sqlite3_last_insert_rowid(m_writer->handle())};
}

std::optional<Account> SqliteStore::accountByUsername(std::string_view usernameKey)
{
    // Lookups use a lent reader and do not take m_writerMutex, so they proceed during a commit.
    auto reader = m_readers.lend();
    return findAccount(*reader, Sql::AccountByUsername, usernameKey);
}

std::optional<Account> SqliteStore::accountByEmail(std::string_view emailKey)
{
    auto reader = m_readers.lend();
    return findAccount(*reader, Sql::AccountByEmail, emailKey);
}

std::optional<Account> SqliteStore::accountById(std::int64_t id)
{
    auto reader = m_readers.lend();
    return findAccount(*reader, Sql::AccountById, id);
}

void SqliteStore::setPasswordHash(std::int64_t accountId, std::string_view passwordHash)
{
    std::lock_guard lock(m_writerMutex);
    // An unknown account id changes no row and is not reported.
    Query query(*m_writer, Sql::SetPasswordHash);
    query.bind(1, passwordHash).bind(2, accountId);
    query.step();
}

void SqliteStore::addSession(std::string_view tokenDigest, std::int64_t accountId, std::int64_t expiresAt)
{
    std::lock_guard lock(m_writerMutex);
    insertToken(*m_writer, Sql::AddSession, tokenDigest, accountId, expiresAt, "session");
}

std::optional<std::int64_t> SqliteStore::sessionAccount(std::string_view tokenDigest, std::int64_t now)
{
    // Declared before the query so that it is destroyed after it: the statement is reset before
    // the connection can go to another thread.
    auto reader = m_readers.lend();
    Query query(*reader, Sql::SessionAccount);
    // The expiry moment itself no longer counts: a session expiring at 1000 is found at 999 but
    // not at 1000, the same boundary purgeExpired() uses for deleting.
    query.bind(1, tokenDigest).bind(2, now);
    if (!query.step())
        return std::nullopt;
    return query.integer(0);
}

void SqliteStore::dropSessions(std::int64_t accountId)
{
    std::lock_guard lock(m_writerMutex);
    Query query(*m_writer, Sql::DropSessions);
    query.bind(1, accountId);
    query.step();
}

void SqliteStore::dropSession(std::string_view tokenDigest)
{
    std::lock_guard lock(m_writerMutex);
    Query query(*m_writer, Sql::DropSession);
    query.bind(1, tokenDigest);
    query.step();
}

void SqliteStore::addResetToken(std::string_view tokenDigest, std::int64_t accountId, std::int64_t expiresAt)
{
    std::lock_guard lock(m_writerMutex);
    {
        // An account has one reset token at a time, so asking for a new link makes earlier ones
        // useless.
        Query older(*m_writer, Sql::DropResetTokens);
        older.bind(1, accountId);
        older.step();
    }
    insertToken(*m_writer, Sql::AddResetToken, tokenDigest, accountId, expiresAt, "reset token");
}

std::optional<std::int64_t> SqliteStore::takeResetToken(std::string_view tokenDigest, std::int64_t now)
{
    std::lock_guard lock(m_writerMutex);
    std::optional<std::int64_t> account;
    {
        // Deleting and reading happen in one statement, so a token can be taken once only. An
        // expired token is deleted as well but yields no account.
        Query query(*m_writer, Sql::TakeResetToken);
        query.bind(1, tokenDigest);
        if (query.step() && query.integer(1) > now)
            account = query.integer(0);
        // Runs the statement to its end, because the deletion commits when the statement finishes,
        // not when it returns the row.
        while (query.step()) {
        }
    }
    if (account) {
        Query rest(*m_writer, Sql::DropResetTokens);
        rest.bind(1, *account);
        rest.step();
    }
    return account;
}

// One waiting save. It lives on the stack of its saveValue() call and borrows the caller's texts
// and limits, which works because that call does not return until `done` is set.
struct SqliteStore::PendingSave {
    std::int64_t accountId = 0;
    std::int64_t gameId = 0;
    std::string_view key;
    std::string_view value;
    std::optional<std::int64_t> intValue;
    const SaveLimits* limits = nullptr;
    SaveResult result = SaveResult::Stored;
    std::exception_ptr error;
    bool done = false;
};

// Saves that arrive while a batch commits wait and then go together in the next one:
// one disk flush answers them all, so a durable save costs little more than a fast one
// when many players save at once.
SaveResult SqliteStore::saveValue(std::int64_t accountId, std::int64_t gameId, std::string_view key,
                                  std::string_view value, std::optional<std::int64_t> intValue,
                                  const SaveLimits& limits)
{
    PendingSave mine;
    mine.accountId = accountId;
    mine.gameId = gameId;
    mine.key = key;
    mine.value = value;
    mine.intValue = intValue;
    mine.limits = &limits;
    std::unique_lock lock(m_batchMutex);
    m_pendingSaves.push_back(&mine);
    // Each caller either waits for the running batch or leads the next one. If A is committing
    // when B, C and D arrive, those three queue up; the first to wake after A takes all three
    // entries, its own included, and commits them together.
    while (!mine.done) {
        if (m_batchRunning) {
            m_batchDone.wait(lock);
            continue;
        }
        m_batchRunning = true;
        std::vector<PendingSave*> batch;
        // Takes the whole queue and leaves an empty one, in which saves arriving during the commit
        // collect.
        batch.swap(m_pendingSaves);
        lock.unlock();
        // Runs without m_batchMutex so that others can queue meanwhile. Database failures come
        // back in the entries rather than as exceptions, so m_batchRunning is cleared below.
        commitBatch(batch);
        lock.lock();
        // Marked under the lock. Once it is released, an owner may return and its entry vanish, so
        // the batch must not be touched after that.
        for (PendingSave* save : batch)
            save->done = true;
        m_batchRunning = false;
        m_batchDone.notify_all();
    }
    if (mine.error)
        std::rethrow_exception(mine.error);
    return mine.result;
}

void SqliteStore::commitBatch(const std::vector<PendingSave*>& batch)
{
    // One transaction for the batch. A save refused by a limit merely gets its result and the
    // others still commit, but an exception undoes them all and each caller receives it.
    std::lock_guard lock(m_writerMutex);
    try {
        // IMMEDIATE takes the write lock at the start, so a conflict with another writer shows up
        // here and not halfway through the batch.
        m_writer->exec("BEGIN IMMEDIATE");
        for (PendingSave* save : batch)
            save->result = saveOne(*save);
        m_writer->exec("COMMIT");
    } catch (...) {
        std::exception_ptr error = std::current_exception();
        // Calls SQLite directly because exec() would throw out of this handler. If BEGIN itself
        // failed there is nothing to roll back, and the resulting error is ignored.
        sqlite3_exec(m_writer->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        for (PendingSave* save : batch)
            save->error = error;
    }
}

// Runs inside the batch's transaction, so it sees the saves handled before it, and the limits hold
// across the batch too.
SaveResult SqliteStore::saveOne(const PendingSave& save)
{
    bool exists = false;
    std::int64_t storedBytes = 0;
    std::optional<std::int64_t> storedInt;
    {
        Query stored(*m_writer, Sql::StoredValue);
        stored.bind(1, save.accountId).bind(2, save.gameId).bind(3, save.key);
        if (stored.step()) {
            exists = true;
            storedBytes = stored.integer(0);
            if (!stored.isNull(1))
                storedInt = stored.integer(1);
        }
    }
    // Applies when both sides have an integer: 7 does not replace a stored 10, while another 10
    // goes on and rewrites the value.
    if (exists && save.intValue && storedInt && *save.intValue < *storedInt)
        return SaveResult::KeptLarger;
    auto valueBytes = static_cast<std::int64_t>(save.value.size());
    // A new key "gold" with value "120" grows the account by 4 + 3 = 7 bytes; changing "120" to
    // "95" gives -1, since the key is already counted.
    std::int64_t growth = exists ? valueBytes - storedBytes : static_cast<std::int64_t>(save.key.size()) + valueBytes;
    // The account's usage matters only to a save that adds; most saves rewrite a flag
    // in place and skip the sum.
    if (!exists || growth > 0) {
        std::int64_t keys = 0;
        std::int64_t bytes = 0;
        {
            Query usage(*m_writer, Sql::AccountUsage);
            usage.bind(1, save.accountId);
            if (usage.step()) {
                keys = usage.integer(0);
                bytes = usage.integer(1);
            }
        }
        if (!exists && keys >= save.limits->keysPerAccount)
            return SaveResult::AccountKeysFull;
        // Filling the account exactly is allowed: with a limit of 1000 and 998 bytes used, a
        // growth of 2 is stored and 3 is refused. Saves that shrink a value pass even when the
        // account is full.
        if (growth > 0 && bytes + growth > save.limits->bytesPerAccount)
            return SaveResult::AccountFull;
    }

    Query query(*m_writer, Sql::SaveValue);
    query.bind(1, save.accountId).bind(2, save.gameId).bind(3, save.key).bind(4, save.value).bind(5, save.intValue);
    // The limit per game is checked by the statement itself, unlike the account limits above.
    query.bind(6, std::int64_t {save.limits->keysPerGame});
    query.step();
    // No changed row means the statement declined: for an existing key because a larger integer is
    // stored, for a new one because the game has no room for more keys.
    if (query.changes() > 0)
        return SaveResult::Stored;
    return exists ? SaveResult::KeptLarger : SaveResult::TooManyKeys;
}

std::vector<StoredPair> SqliteStore::values(std::int64_t accountId, std::int64_t gameId)
{
    // As in sessionAccount(), the reader must outlive the query. The texts are copied into the
    // pairs, and no stored keys give an empty list.
    auto reader = m_readers.lend();
    Query query(*reader, Sql::Values);
    query.bind(1, accountId).bind(2, gameId);
    std::vector<StoredPair> pairs;
    while (query.step())
        pairs.push_back({query.text(0), query.text(1)});
    return pairs;
}

void SqliteStore::purgeExpired(std::int64_t now)
{
    std::lock_guard lock(m_writerMutex);
    for (Sql which : {Sql::PurgeSessions, Sql::PurgeResetTokens}) {
        Query query(*m_writer, which);
        query.bind(1, now);
        query.step();
    }
}

} // namespace novel::server
