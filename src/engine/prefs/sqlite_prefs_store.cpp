// SQLite preference file.
// Contents: helpers (file preparation, error classes, binding and reading rows),
// open() with its layout checks, the five prepared statements, sync().
#include "engine/prefs/sqlite_prefs_store.h"

#include <array>
#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Marks the file as ours, so that another program's database is never taken for a store.
constexpr int kApplicationId = 0x4E565046;
constexpr int kLayoutVersion = 1;

// Kinds as stored in the file; fixed numbers so that the file never depends on the enum.
constexpr int kStoredInt = 0;
constexpr int kStoredFloat = 1;
constexpr int kStoredText = 2;

// Extended codes keep the primary code in their low byte, so the mask lets every variant match:
// SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff is 11, SQLITE_CORRUPT.
bool isCorruption(int rc)
{
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

StoreProblem problemOfErrno(int error)
{
    if (error == EACCES || error == EPERM || error == EROFS)
        return StoreProblem::ReadOnly;
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return StoreProblem::Full;
    return StoreProblem::Other;
}

// SQLite's own code decides first. A code that names no cause, such as a failed open or an I/O
// error, falls back to the errno SQLite kept from the system call. Needs a connection that is not
// null.
StoreProblem problemOf(sqlite3* db)
{
    int rc = sqlite3_extended_errcode(db);
    switch (rc & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return StoreProblem::ReadOnly;
    case SQLITE_FULL:
        return StoreProblem::Full;
    default:
        break;
    }
    if (StoreProblem fromSystem = problemOfErrno(sqlite3_system_errno(db)); fromSystem != StoreProblem::Other)
        return fromSystem;
    return StoreProblem::Other;
}

// "file:" URI of a path, every byte outside the unreserved set escaped.
std::string fileUri(const std::filesystem::path& file, std::string_view query)
{
    std::string uri = "file:";
    static constexpr char hex[] = "0123456789ABCDEF";
    // Read as unsigned, because a negative char would be invalid for isalnum and would index
    // outside hex. A space (0x20) becomes %20 and a '?' (0x3F) becomes %3F, so no byte of the path
    // can start the query part.
    for (unsigned char byte : file.string()) {
        if (std::isalnum(byte) || byte == '/' || byte == '-' || byte == '_' || byte == '.' || byte == '~') {
            uri += static_cast<char>(byte);
        } else {
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 15];
        }
    }
    uri += '?';
    uri += query;
    return uri;
}

// Creates the file private to the user, or makes an existing one private. SQLite gives
// its log and index files the same mode as the database file.
std::string prepareFile(const std::filesystem::path& file, StoreProblem& problem)
{
    // Without O_TRUNC an existing store keeps its contents, and O_NOFOLLOW refuses a symbolic link
    // as the last path component. A new file stays at zero bytes, which SQLite accepts as an empty
    // database.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        problem = problemOfErrno(errno);
        return std::strerror(errno);
    }
    struct stat info {};
    std::string error;
    if (::fstat(fd, &info) != 0)
        error = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        error = "not a regular file";
    else if ((info.st_mode & 0777) != 0600 && ::fchmod(fd, 0600) != 0)
        error = std::string("cannot make it private: ") + std::strerror(errno);
    ::close(fd);
    // An empty text means success.
    return error;
}

// The write-ahead log and shared-memory files beside the store.
std::array<std::filesystem::path, 2> sideFiles(const std::filesystem::path& file)
{
    return {std::filesystem::path(file.string() + "-wal"), std::filesystem::path(file.string() + "-shm")};
}

// Side files that this user owns but cannot write (a read-only open by an older build
// left them at the store file's mode 0400) would make every write fail once the store
// file itself is writable again.
void repairSideFiles(const std::filesystem::path& file)
{
    for (const auto& side : sideFiles(file)) {
        struct stat info {};
        if (::lstat(side.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        if (::access(side.c_str(), R_OK | W_OK) != 0)
            ::chmod(side.c_str(), 0600);
    }
}

// Best effort: syncing the folder makes the names of the files in it durable, and a folder that
// cannot be opened is passed over without an error.
void syncFolder(const std::filesystem::path& folder)
{
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// SQLITE_STATIC makes SQLite keep the pointer instead of a copy, so the bytes must stay alive and
// unchanged until StepGuard clears the bindings.
int bindBytes(sqlite3_stmt* statement, int index, std::string_view bytes)
{
    // A null pointer would bind NULL instead of an empty blob: the empty key is a key.
    return sqlite3_bind_blob64(statement, index, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_STATIC);
}

// Copies the bytes, since SQLite's pointer is good only until the statement is stepped or reset. A
// blob of length zero comes back as a null pointer and gives an empty string.
std::string columnBytes(sqlite3_stmt* statement, int column)
{
    auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
    int size = sqlite3_column_bytes(statement, column);
    return data ? std::string(data, static_cast<size_t>(size)) : std::string();
}

// A row whose kind and value do not agree (only another program could write one)
// reads as absent.
std::optional<PrefValue> readValue(sqlite3_stmt* statement, int kindColumn, int valueColumn)
{
    int kind = sqlite3_column_int(statement, kindColumn);
    // Asked before the value is fetched, because the reported type is undefined once a column call
    // has converted the value.
    int type = sqlite3_column_type(statement, valueColumn);
    switch (kind) {
    case kStoredInt: {
        if (type != SQLITE_INTEGER)
            return std::nullopt;
        sqlite3_int64 value = sqlite3_column_int64(statement, valueColumn);
        // SQLite integers have 64 bits. A stored 3000000000 reads as absent here, where a bare
        // cast would turn it into -1294967296.
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            return std::nullopt;
        return PrefValue::ofInt(static_cast<int>(value));
    }
    case kStoredFloat:
        // A whole number under the float kind is accepted too: kind 1 with the integer 3 reads as
        // 3.0f.
        if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
            return std::nullopt;
        return PrefValue::ofFloat(static_cast<float>(sqlite3_column_double(statement, valueColumn)));
    case kStoredText:
        if (type != SQLITE_BLOB && type != SQLITE_TEXT)
            return std::nullopt;
        return PrefValue::ofText(columnBytes(statement, valueColumn));
    default:
        return std::nullopt;
    }
}

// Runs a statement without parameters and hands each row to `onRow`.
template<typename OnRow>
int run(sqlite3* db, const char* sql, OnRow onRow)
{
    sqlite3_stmt* statement = nullptr;
    // Only the first statement in `sql` is compiled, so several statements in one string would not
    // all run.
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        onRow(statement);
    sqlite3_finalize(statement);
    // SQLITE_DONE becomes SQLITE_OK, so callers have one success value to compare with. A step
    // that failed after some rows still returns its error, though onRow has already seen those
    // rows.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int run(sqlite3* db, const char* sql)
{
    return run(db, sql, [](sqlite3_stmt*) {});
}

// Resets a statement after use so that it holds no bound bytes of the caller.
struct StepGuard {
    sqlite3_stmt* statement;
    ~StepGuard()
    {
        // get() stops at its first row. Without the reset that SELECT would keep its read
        // transaction open and hold back the write-ahead log.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

} // namespace

void SqlitePrefsStore::StatementDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

// Takes ownership of `db`, which may be null after a failed open.
SqlitePrefsStore::SqlitePrefsStore(std::filesystem::path file, sqlite3* db) : m_file(std::move(file)), m_db(db) {}

SqlitePrefsStore::~SqlitePrefsStore()
{
    // The statements go before the connection. Members are destroyed only after this body, and
    // sqlite3_close_v2 would keep the connection alive until the last statement was finalized.
    m_get.reset();
    m_put.reset();
    m_remove.reset();
    m_clear.reset();
    m_all.reset();
    sqlite3_close_v2(m_db);
}

// Describes the most recent call on the connection, so it has to be taken before any other SQLite
// call, a ROLLBACK included.
StoreResult SqlitePrefsStore::lastFailure() const { return storeFailure(lastError(), problemOf(m_db)); }

std::string SqlitePrefsStore::lastError() const
{
    std::string message = sqlite3_errmsg(m_db);
    std::string code = sqlite3_errstr(sqlite3_extended_errcode(m_db));
    // The general text is added only when it says something new, as in "no such table: prefs (SQL
    // logic error)".
    return message == code ? message : message + " (" + code + ")";
}

Result<std::unique_ptr<SqlitePrefsStore>, SqlitePrefsStore::OpenError>
SqlitePrefsStore::open(const std::filesystem::path& file)
{
    auto refuse = [&](OpenFailure kind, std::string why, StoreProblem problem = StoreProblem::Other) {
        return engine::fail(OpenError {{{std::move(why), file.string()}, problem}, kind});
    };
    StoreProblem fileProblem = StoreProblem::Other;
    if (std::string error = prepareFile(file, fileProblem); !error.empty())
        return refuse(OpenFailure::Unavailable, error, fileProblem);

    repairSideFiles(file);

    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore(file, db));
    if (rc != SQLITE_OK)
        return refuse(isCorruption(rc) ? OpenFailure::NotAStore : OpenFailure::Unavailable,
                      db ? store->lastError() : sqlite3_errstr(rc), db ? problemOf(db) : StoreProblem::Other);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);

    auto failed = [&](int code, std::string what) {
        return refuse(isCorruption(code) ? OpenFailure::NotAStore : OpenFailure::Unavailable,
                      std::move(what) + ": " + store->lastError(), problemOf(db));
    };

    if (sqlite3_db_readonly(db, "main") == 1)
        return refuse(OpenFailure::Unavailable, "the file is read-only", StoreProblem::ReadOnly);

    std::string check;
    rc = run(db, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
        if (check.empty())
            check = columnBytes(s, 0);
    });
    if (rc != SQLITE_OK)
        return failed(rc, "cannot read it");
    if (check != "ok")
        return refuse(OpenFailure::NotAStore, "integrity check failed: " + check);

    int tables = 0;
    int applicationId = 0;
    int layout = 0;
    rc = run(db, "SELECT count(*) FROM sqlite_schema", [&](sqlite3_stmt* s) { tables = sqlite3_column_int(s, 0); });
    if (rc == SQLITE_OK)
        rc = run(db, "PRAGMA application_id", [&](sqlite3_stmt* s) { applicationId = sqlite3_column_int(s, 0); });
    if (rc == SQLITE_OK)
        rc = run(db, "PRAGMA user_version", [&](sqlite3_stmt* s) { layout = sqlite3_column_int(s, 0); });
    if (rc != SQLITE_OK)
        return failed(rc, "cannot read it");
    bool fresh = tables == 0 && applicationId == 0;
    if (!fresh && applicationId != kApplicationId)
        return refuse(OpenFailure::NotAStore, "it is not a preference store");
    if (!fresh && layout != kLayoutVersion)
        return refuse(OpenFailure::NotAStore, "unknown store layout " + std::to_string(layout));

    std::string mode;
    rc = run(db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) { mode = columnBytes(s, 0); });
    if (rc != SQLITE_OK)
        return failed(rc, "cannot start its write-ahead log");
    if (mode != "wal")
        return refuse(OpenFailure::Unavailable, "cannot start its write-ahead log (journal mode " + mode + ")",
                      problemOf(db));
    // NORMAL in WAL mode: a commit is in the log file (the kernel's cache) when it
    // returns, which a crash of the game cannot undo; only checkpoints fsync.
    rc = run(db, "PRAGMA synchronous=NORMAL");
    if (rc != SQLITE_OK)
        return failed(rc, "cannot set its sync mode");

    if (fresh) {
        rc = run(db, "BEGIN IMMEDIATE");
        if (rc == SQLITE_OK)
            rc = run(db,
                     "CREATE TABLE prefs (key BLOB PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL)"
                     " WITHOUT ROWID");
        if (rc == SQLITE_OK)
            rc = run(db, "PRAGMA application_id=1314279494"); // kApplicationId
        if (rc == SQLITE_OK)
            rc = run(db, "PRAGMA user_version=1"); // kLayoutVersion
        if (rc == SQLITE_OK)
            rc = run(db, "COMMIT");
        if (rc != SQLITE_OK) {
            run(db, "ROLLBACK");
            return failed(rc, "cannot create its table");
        }
    }
    static_assert(kApplicationId == 1314279494 && kLayoutVersion == 1, "keep the pragmas above in step");

    if (auto prepared = store->prepareStatements(); !prepared.ok())
        return refuse(OpenFailure::NotAStore, "unknown store layout: " + prepared.error().what);
    return store;
}

Result<void, Error> SqlitePrefsStore::prepareStatements()
{
    auto prepare = [&](Statement& target, const char* sql) -> Result<void, Error> {
        sqlite3_stmt* statement = nullptr;
        // SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be kept and reused for a
        // long time.
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
            return fail(Error {lastError(), m_file.string()});
        target.reset(statement);
        return {};
    };
    NOVEL_TRY(prepare(m_get, "SELECT kind, value FROM prefs WHERE key = ?1"));
    NOVEL_TRY(prepare(m_put, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"));
    NOVEL_TRY(prepare(m_remove, "DELETE FROM prefs WHERE key = ?1"));
    NOVEL_TRY(prepare(m_clear, "DELETE FROM prefs"));
    // Blobs compare byte by byte, so ORDER BY gives the byte order that PrefsStore::all()
    // promises.
    NOVEL_TRY(prepare(m_all, "SELECT key, kind, value FROM prefs ORDER BY key"));
    return {};
}

std::vector<std::pair<std::string, PrefValue>> SqlitePrefsStore::readAll(const std::filesystem::path& file)
{
    auto readWith = [&](const std::string& uri, std::vector<std::pair<std::string, PrefValue>>& values) {
        values.clear();
        sqlite3* db = nullptr;
        int rc =
            sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK)
            rc = run(db, "SELECT key, kind, value FROM prefs ORDER BY key", [&](sqlite3_stmt* s) {
                if (auto value = readValue(s, 1, 2))
                    values.emplace_back(columnBytes(s, 0), std::move(*value));
            });
        sqlite3_close_v2(db);
        return rc == SQLITE_OK;
    };
    // A read-only open of a store in WAL mode makes its side files when they are missing,
    // at the store file's own mode (0400 for a read-only file); left there they would
    // refuse every write once the store file is writable again. Those it made go again.
    std::array<bool, 2> hadSide {};
    const auto sides = sideFiles(file);
    for (std::size_t i = 0; i < sides.size(); ++i) {
        std::error_code ec;
        hadSide[i] = std::filesystem::exists(std::filesystem::symlink_status(sides[i], ec));
    }
    std::vector<std::pair<std::string, PrefValue>> values;
    bool read = readWith(fileUri(file, "mode=ro"), values) || readWith(fileUri(file, "immutable=1"), values);
    for (std::size_t i = 0; i < sides.size(); ++i) {
        std::error_code ec;
        if (!hadSide[i])
            std::filesystem::remove(sides[i], ec);
    }
    if (read)
        return values;
    return {};
}

std::optional<PrefValue> SqlitePrefsStore::get(std::string_view key)
{
    sqlite3_stmt* statement = m_get.get();
    StepGuard guard {statement};
    bindBytes(statement, 1, key);
    if (sqlite3_step(statement) != SQLITE_ROW)
        return std::nullopt;
    // The result is built, with its own copy of any text, before the guard resets the statement
    // and ends the life of the column data.
    return readValue(statement, 0, 1);
}

// Outside a transaction the statement commits by itself. Called from apply() it joins the open
// transaction and lands with the rest.
StoreResult SqlitePrefsStore::put(std::string_view key, const PrefValue& value)
{
    sqlite3_stmt* statement = m_put.get();
    StepGuard guard {statement};
    bindBytes(statement, 1, key);
    switch (value.kind) {
    case PrefKind::Int:
        sqlite3_bind_int(statement, 2, kStoredInt);
        sqlite3_bind_int(statement, 3, value.intValue);
        break;
    case PrefKind::Float:
        sqlite3_bind_int(statement, 2, kStoredFloat);
        // Every float fits a double exactly, so readValue() gets the same float back.
        sqlite3_bind_double(statement, 3, value.floatValue);
        break;
    case PrefKind::Text:
        sqlite3_bind_int(statement, 2, kStoredText);
        bindBytes(statement, 3, value.text);
        break;
    case PrefKind::Deleted:
        return storeFailure("a removal is not a value");
    }
    if (sqlite3_step(statement) != SQLITE_DONE)
        return lastFailure();
    return {};
}

StoreResult SqlitePrefsStore::remove(std::string_view key, bool& removed)
{
    sqlite3_stmt* statement = m_remove.get();
    StepGuard guard {statement};
    bindBytes(statement, 1, key);
    removed = false;
    if (sqlite3_step(statement) != SQLITE_DONE)
        return lastFailure();
    // The key is the primary key, so the count is 0 or 1. An absent key is a success with
    // `removed` false.
    removed = sqlite3_changes(m_db) > 0;
    return {};
}

StoreResult SqlitePrefsStore::clear()
{
    StepGuard guard {m_clear.get()};
    if (sqlite3_step(m_clear.get()) != SQLITE_DONE)
        return lastFailure();
    return {};
}

StoreResult SqlitePrefsStore::apply(const PrefChanges& changes)
{
    // IMMEDIATE takes the write lock at once, so waiting for another writer happens here and not
    // halfway through the changes.
    if (run(m_db, "BEGIN IMMEDIATE") != SQLITE_OK)
        return lastFailure();
    StoreResult result;
    if (changes.clearFirst)
        result = clear();
    // Runs in list order and stops at the first failure. For a key listed twice the later entry
    // wins: a write of "a" followed by its removal leaves "a" absent.
    for (std::size_t i = 0; result.ok() && i < changes.writes.size(); ++i) {
        const auto& [key, value] = changes.writes[i];
        bool removed = false;
        result = value.kind == PrefKind::Deleted ? remove(key, removed) : put(key, value);
    }
    if (result.ok() && run(m_db, "COMMIT") != SQLITE_OK)
        result = lastFailure();
    // Some errors, a full disk among them, can make SQLite roll back on its own. Autocommit is
    // then on again and there is nothing left to undo. `result` already holds the error text,
    // which the ROLLBACK would replace on the connection.
    if (!result.ok() && !sqlite3_get_autocommit(m_db))
        run(m_db, "ROLLBACK");
    return result;
}

std::vector<std::pair<std::string, PrefValue>> SqlitePrefsStore::all()
{
    std::vector<std::pair<std::string, PrefValue>> values;
    sqlite3_stmt* statement = m_all.get();
    StepGuard guard {statement};
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // Skips the rows that get() also reports as absent, so the list and single reads agree.
        if (auto value = readValue(statement, 1, 2))
            values.emplace_back(columnBytes(statement, 0), std::move(*value));
    }
    return values;
}

StoreResult SqlitePrefsStore::sync()
{
    // A complete FULL checkpoint fsyncs the log, copies it into the main file and
    // fsyncs that. If a reader elsewhere holds back part of the log, one commit under
    // synchronous=FULL fsyncs the whole log instead.
    int logFrames = 0;
    int copiedFrames = 0;
    int rc = sqlite3_wal_checkpoint_v2(m_db, "main", SQLITE_CHECKPOINT_FULL, &logFrames, &copiedFrames);
    // A busy checkpoint is no failure yet, since the commit below can still do the work. Other
    // errors end the call.
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY)
        return lastFailure();
    // With 10 frames in the log and 7 copied, the last 3 are not yet in the main file, so the log
    // itself has to be synced.
    if (rc != SQLITE_OK || copiedFrames < logFrames) {
        rc = run(m_db, "PRAGMA synchronous=FULL");
        // Writes the layout number the file already has: a commit that changes no preference but
        // carries the fsync.
        if (rc == SQLITE_OK)
            rc = run(m_db, "PRAGMA user_version=1");
        // Set back even after a failure, or every later write would pay for an fsync.
        run(m_db, "PRAGMA synchronous=NORMAL");
        if (rc != SQLITE_OK)
            return lastFailure();
    }
    syncFolder(m_file.parent_path());
    return {};
}

} // namespace engine
