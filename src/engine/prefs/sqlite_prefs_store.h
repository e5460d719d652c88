#pragma once
// Preferences in one SQLite file: one table of key, kind and value, a write-ahead log
// with synchronous=NORMAL. Every committed write sits in the log file before the call
// returns, so a crash of the game loses nothing; sync() checkpoints with a full fsync,
// so power loss loses nothing written before it. Keys and texts are bound as blobs with
// their lengths: any bytes, NUL included, come back exactly.
#include "engine/prefs/prefs_store.h"

#include <filesystem>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefsStore final : public PrefsStore {
public:
    enum class OpenFailure {
        NotAStore,   // corrupt, or some other file: to be moved aside
        Unavailable, // cannot be opened or written (permissions, a folder in the way, a full disk)
    };
    // Why the file could not be opened (`what` for the log line, `problem` for the
    // player), and which kind of failure that is.
    struct OpenError : StoreError {
        OpenFailure kind = OpenFailure::Unavailable;
    };

    // Opens `file`, creating it (mode 0600) with its table when it does not exist.
    static Result<std::unique_ptr<SqlitePrefsStore>, OpenError> open(const std::filesystem::path& file);

    // Reads what can still be read from a store that cannot be written (a read-only
    // folder or file, a full disk): first as a read-only connection, which sees the
    // write-ahead log when its index file is there; else as an immutable file, which
    // needs nothing written at all but sees only what reached the main file. Empty when
    // nothing can be read.
    static std::vector<std::pair<std::string, PrefValue>> readAll(const std::filesystem::path& file);

    ~SqlitePrefsStore() override;
    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

    std::optional<PrefValue> get(std::string_view key) override;
    StoreResult put(std::string_view key, const PrefValue& value) override;
    StoreResult remove(std::string_view key, bool& removed) override;
    StoreResult clear() override;
    StoreResult apply(const PrefChanges& changes) override;
    std::vector<std::pair<std::string, PrefValue>> all() override;
    StoreResult sync() override;

    const std::filesystem::path& file() const { return m_file; }

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    SqlitePrefsStore(std::filesystem::path file, sqlite3* db);
    Result<void, Error> prepareStatements();
    std::string lastError() const;
    StoreResult lastFailure() const;

    std::filesystem::path m_file;
    sqlite3* m_db = nullptr;
    Statement m_get, m_put, m_remove, m_clear, m_all;
};

} // namespace engine
