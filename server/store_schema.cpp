/*
 * Turns one SQL template into table definitions for a given database by putting that store's
 * column types in place of the braces. Each statement creates only what is missing, so running the
 * result again leaves existing tables alone, and a column changed in the template does not reach
 * them. accounts comes first because the other tables reference it.
 */
#include "store_schema.h"

#include <string_view>

namespace novel::server {

namespace {

// "{ID}" and "{INT64}" stand for the store's own types.
constexpr std::string_view kTables = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    id {ID},
    username TEXT NOT NULL,
    username_key TEXT NOT NULL UNIQUE,
    email TEXT NOT NULL,
    email_key TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    first_name TEXT NOT NULL,
    last_name TEXT NOT NULL,
    newsletter INTEGER NOT NULL,
    user_group_id INTEGER NOT NULL,
    created_at {INT64} NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
    token_digest TEXT PRIMARY KEY,
    account_id {INT64} NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
    expires_at {INT64} NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_by_account ON sessions (account_id);
CREATE TABLE IF NOT EXISTS reset_tokens (
    token_digest TEXT PRIMARY KEY,
    account_id {INT64} NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
    expires_at {INT64} NOT NULL
);
CREATE TABLE IF NOT EXISTS key_values (
    account_id {INT64} NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
    game_id {INT64} NOT NULL,
    key TEXT NOT NULL,
    value TEXT NOT NULL,
    int_value {INT64},
    PRIMARY KEY (account_id, game_id, key)
);
)sql";

} // namespace

std::string accountTables(const SqlTypes& types)
{
    std::string sql;
    std::string_view rest = kTables;
    // Each "{" in the template needs a "}" after it: without one, close + 1 wraps to 0, rest does
    // not shrink and the loop does not end.
    for (std::size_t at; (at = rest.find('{')) != std::string_view::npos;) {
        sql += rest.substr(0, at);
        std::size_t close = rest.find('}', at);
        std::string_view name = rest.substr(at + 1, close - at - 1);
        // Any name other than ID becomes types.int64.
        sql += name == "ID" ? types.idColumn : types.int64;
        rest.remove_prefix(close + 1);
    }
    sql += rest;
    return sql;
}

} // namespace novel::server
