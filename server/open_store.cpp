// openStore: picks the store from the location's scheme.
#include "postgres_store.h"
#include "sqlite_store.h"
#include "store.h"

namespace novel::server {

namespace {

std::unique_ptr<Store> makeStore(std::string_view location, int connections, bool durableSaves)
{
    constexpr std::string_view sqlitePrefix = "sqlite:";
    if (location.starts_with(sqlitePrefix)) {
        std::string path(location.substr(sqlitePrefix.size()));
        if (path.empty())
            throw StoreError("database location \"sqlite:\" names no file; use sqlite:FILE");
        return std::make_unique<SqliteStore>(path, connections, durableSaves);
    }
    if (location.starts_with("postgresql://") || location.starts_with("postgres://"))
        return std::make_unique<PostgresStore>(std::string(location), connections, durableSaves);
    throw StoreError("unknown database location (use sqlite:FILE or postgresql://...)");
}

} // namespace

// The stores throw StoreError from deep inside their setup; here it becomes the one
// failure shape.
engine::Result<std::unique_ptr<Store>, engine::Error> openStore(std::string_view location, int connections,
                                                                bool durableSaves)
{
    try {
        return makeStore(location, connections, durableSaves);
    } catch (const StoreError& error) {
        return engine::fail(engine::Error {error.what(), ""});
    }
}

} // namespace novel::server
