// openStore: picks the store from the location's scheme.
#include "postgres_store.h"
#include "sqlite_store.h"
#include "store.h"

namespace novel::server {

std::unique_ptr<Store> openStore(std::string_view location, int connections, bool durableSaves)
{
    constexpr std::string_view sqlitePrefix = "sqlite:";
    if (location.starts_with(sqlitePrefix)) {
        // "sqlite:data/novel.db" gives the path "data/novel.db"; the bare prefix gives an empty
        // path and is refused below.
        std::string path(location.substr(sqlitePrefix.size()));
        if (path.empty())
            throw StoreError("database location \"sqlite:\" names no file; use sqlite:FILE");
        return std::make_unique<SqliteStore>(path, connections, durableSaves);
    }
    // The address is handed on whole, scheme included, while the SQLite store gets a bare path. A
    // location that matches neither form throws, so the caller never receives a null store.
    if (location.starts_with("postgresql://") || location.starts_with("postgres://"))
        return std::make_unique<PostgresStore>(std::string(location), connections, durableSaves);
    throw StoreError("unknown database location (use sqlite:FILE or postgresql://...)");
}

} // namespace novel::server
