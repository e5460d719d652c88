// PostgresStore: connection wrapper with prepared statements, schema, then the Store
// operations (accounts, sessions, reset tokens, key/value pairs).
#include "postgres_store.h"

#include "store_schema.h"

#include "account_columns.h"

#include <libpq-fe.h>

#include <array>
#include <charconv>

namespace novel::server {

namespace {

// Each value is an index into kSql and the number in the statement's name, so both lists must keep
// the same order. Count is no statement; it gives the size of the array and stays last.
enum class Pg {
    InsertAccount,
    AccountByUsername,
    AccountByEmail,
    AccountById,
    SetPasswordHash,
    AddSession,
    SessionAccount,
    DropSessions,
    DropSession,
    AddResetToken,
    TakeResetToken,
    SaveValue,
    Values,
    PurgeSessions,
    PurgeResetTokens,
    LoginFailures,
    AddLoginFailure,
    ClearLoginFailures,
    PurgeLoginFailures,
    Count,
};

// The account queries share one column list because readAccount picks the columns by position.
// Casts such as $3::bigint settle the types of parameters, which are prepared without any.
constexpr std::array<const char*, static_cast<std::size_t>(Pg::Count)> kSql = {
    "INSERT INTO accounts (username, username_key, email, email_key, password_hash, first_name, last_name, "
    "newsletter, user_group_id, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) RETURNING id",
    "SELECT " NOVEL_ACCOUNT_COLUMNS " FROM accounts WHERE username_key = $1",
    "SELECT " NOVEL_ACCOUNT_COLUMNS " FROM accounts WHERE email_key = $1",
    "SELECT " NOVEL_ACCOUNT_COLUMNS " FROM accounts WHERE id = $1",
    "UPDATE accounts SET password_hash = $1 WHERE id = $2",
    "INSERT INTO sessions (token_digest, account_id, expires_at) VALUES ($1, $2, $3)",
    "SELECT account_id FROM sessions WHERE token_digest = $1 AND expires_at > $2",
    "DELETE FROM sessions WHERE account_id = $1",
    "DELETE FROM sessions WHERE token_digest = $1",
    // A new reset token replaces every earlier one of the account, and spending one
    // spends them all: only the newest link ever works.
    "WITH older AS (DELETE FROM reset_tokens WHERE account_id = $2) "
    "INSERT INTO reset_tokens (token_digest, account_id, expires_at) VALUES ($1, $2, $3)",
    "WITH taken AS (DELETE FROM reset_tokens WHERE token_digest = $1 RETURNING account_id, expires_at), "
    "rest AS (DELETE FROM reset_tokens WHERE account_id IN (SELECT account_id FROM taken) AND token_digest <> $1) "
    "SELECT account_id, expires_at FROM taken",
    "SELECT novel_save_pair($1::bigint, $2::bigint, $3::text, $4::text, $5::bigint, $6::bigint, $7::bigint, "
    "$8::bigint, $9::boolean)",
    "SELECT key, value FROM key_values WHERE account_id = $1 AND game_id = $2 ORDER BY key COLLATE \"C\"",
    "DELETE FROM sessions WHERE expires_at <= $1",
    "DELETE FROM reset_tokens WHERE expires_at <= $1",
    "SELECT count(*) FILTER (WHERE client = $2::text AND failed_at > $3::bigint), "
    "coalesce(max(failed_at) FILTER (WHERE client = $2::text AND failed_at > $3::bigint), 0), "
    "count(*) FILTER (WHERE failed_at > $4::bigint) FROM login_failures "
    "WHERE name_key = $1::text AND failed_at > least($3::bigint, $4::bigint)",
    "INSERT INTO login_failures (name_key, client, failed_at) VALUES ($1, $2, $3::bigint)",
    "DELETE FROM login_failures WHERE name_key = $1 AND client = $2",
    "DELETE FROM login_failures WHERE failed_at <= $1",
};
static_assert(kSql.size() == static_cast<std::size_t>(Pg::Count));

// Several instances may start at once against an empty database; the lock lets one of
// them create the schema while the others wait.
constexpr const char* kSchemaLock = "SELECT pg_advisory_lock(52017, 1);";
// After the tables both stores keep: what only this store has.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS login_failures (
    name_key TEXT NOT NULL,
    client TEXT NOT NULL,
    failed_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS login_failures_by_name ON login_failures (name_key, failed_at);
-- One pair saved in one round trip: 0 stored, 1 the larger stored integer kept, 2 over
-- the key limit of the game, 3 over the account's key limit, 4 over its byte limit.
-- Saves of one account queue up behind each other, so two new keys cannot both slip
-- under a limit. Unless told otherwise the commit waits for the disk, so an answered
-- save survives a crash of the machine.
CREATE OR REPLACE FUNCTION novel_save_pair(p_account BIGINT, p_game BIGINT, p_key TEXT, p_value TEXT,
    p_int BIGINT, p_max BIGINT, p_account_keys BIGINT, p_account_bytes BIGINT, p_durable BOOLEAN)
    RETURNS INTEGER AS $body$
DECLARE
    changed INTEGER;
    used_keys BIGINT;
    used_bytes BIGINT;
    stored_bytes BIGINT;
    stored_int BIGINT;
    found_key BOOLEAN;
    growth BIGINT;
BEGIN
    PERFORM pg_advisory_xact_lock(p_account);
    IF NOT p_durable THEN
        PERFORM set_config('synchronous_commit', 'off', true);
    END IF;
    SELECT octet_length(value), int_value INTO stored_bytes, stored_int
        FROM key_values WHERE account_id = p_account AND game_id = p_game AND key = p_key;
    found_key := FOUND;
    IF found_key AND p_int IS NOT NULL AND stored_int IS NOT NULL AND p_int < stored_int THEN
        RETURN 1;
    END IF;
    growth := CASE WHEN found_key THEN octet_length(p_value) - stored_bytes
                   ELSE octet_length(p_key) + octet_length(p_value) END;
    -- Only a save that adds needs the account's usage; a flag rewritten in place skips it.
    IF NOT found_key OR growth > 0 THEN
        SELECT count(*), coalesce(sum(octet_length(key) + octet_length(value)), 0) INTO used_keys, used_bytes
            FROM key_values WHERE account_id = p_account;
        IF NOT found_key AND used_keys >= p_account_keys THEN
            RETURN 3;
        END IF;
        IF growth > 0 AND used_bytes + growth > p_account_bytes THEN
            RETURN 4;
        END IF;
    END IF;
    INSERT INTO key_values (account_id, game_id, key, value, int_value)
    SELECT p_account, p_game, p_key, p_value, p_int
    WHERE found_key OR (SELECT count(*) FROM key_values WHERE account_id = p_account AND game_id = p_game) < p_max
    ON CONFLICT (account_id, game_id, key) DO UPDATE SET value = excluded.value, int_value = excluded.int_value
    WHERE key_values.int_value IS NULL OR excluded.int_value IS NULL OR excluded.int_value >= key_values.int_value;
    GET DIAGNOSTICS changed = ROW_COUNT;
    IF changed > 0 THEN
        RETURN 0;
    END IF;
    IF found_key THEN
        RETURN 1;
    END IF;
    RETURN 2;
END;
$body$ LANGUAGE plpgsql;
SELECT pg_advisory_unlock(52017, 1);
)sql";

// connect and run must arrive at the same name: AccountByEmail has index 2 and is "novel_2" in
// both. Prepared statements belong to one session, so the connections of the pool can all use the
// same names.
std::string statementName(std::size_t index) { return "novel_" + std::to_string(index); }

// A result that frees itself.
class PgResult {
public:
    // Takes ownership of the result; a null one is fine, as PQclear ignores it.
    explicit PgResult(PGresult* result) : m_result(result) {}
    ~PgResult() { PQclear(m_result); }
    // Empties the source, so the result is cleared once and not by both objects.
    PgResult(PgResult&& other) noexcept : m_result(other.m_result) { other.m_result = nullptr; }
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    PGresult* get() const { return m_result; }
    int rows() const { return PQntuples(m_result); }
    bool isNull(int row, int column) const { return PQgetisnull(m_result, row, column) != 0; }
    // Copies the bytes, since libpq's pointer dies with the result. SQL NULL reads as an empty
    // string; isNull tells the two apart.
    std::string text(int row, int column) const
    {
        return std::string(PQgetvalue(m_result, row, column),
                           static_cast<std::size_t>(PQgetlength(m_result, row, column)));
    }
    // Results arrive as text, so the digits are parsed here. SQL NULL and text that does not start
    // with a number give 0.
    std::int64_t integer(int row, int column) const
    {
        std::int64_t number = 0;
        const char* data = PQgetvalue(m_result, row, column);
        std::from_chars(data, data + PQgetlength(m_result, row, column), number);
        return number;
    }
    // 23505 is the SQLSTATE for a broken unique constraint. The field is null on a successful
    // result, hence the test before comparing.
    bool uniqueViolation() const
    {
        const char* state = PQresultErrorField(m_result, PG_DIAG_SQLSTATE);
        return state && std::string_view(state) == "23505";
    }

private:
    PGresult* m_result;
};

// The text form of one statement parameter; nullopt is SQL NULL.
class Param {
public:
    // The constructors are implicit on purpose: callers write plain values in braces and each
    // becomes a Param. std::string has its own overload because C++ does not chain two
    // conversions, string to string_view to Param.
    Param(std::string_view text) : m_text(text), m_null(false) {}
    Param(const std::string& text) : m_text(text), m_null(false) {}
    Param(std::int64_t number) : m_text(std::to_string(number)), m_null(false) {}
    Param(int number) : Param(static_cast<std::int64_t>(number)) {}
    // An absent number keeps an empty text, and only the flag marks it as NULL; run must therefore
    // look at isNull before it takes the text.
    Param(std::optional<std::int64_t> number)
        : m_text(number ? std::to_string(*number) : std::string()), m_null(!number)
    {
    }

    const std::string& text() const { return m_text; }
    bool isNull() const { return m_null; }

private:
    // An owned copy, so the pointer run hands to libpq holds for as long as the parameter list
    // does.
    std::string m_text;
    bool m_null;
};

} // namespace

// One libpq session with its prepared statements. libpq does not allow two threads to use a
// connection at once, so the store's methods borrow one from the pool for the length of a call.
class PostgresConnection {
public:
    PostgresConnection(const std::string& conninfo, bool createSchema) : m_conninfo(conninfo)
    {
        try {
            connect(createSchema);
        } catch (...) {
            // The destructor does not run when a constructor throws, so the connection is closed
            // here. connect may have closed it already and left null, which PQfinish accepts.
            PQfinish(m_connection);
            throw;
        }
    }
    ~PostgresConnection() { PQfinish(m_connection); }
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    // Runs a prepared statement. A unique violation comes back as a result for the
    // caller to read; any other failure throws.
    PgResult run(Pg which, std::initializer_list<Param> params)
    {
        // PQstatus asks nobody; it tells what the last exchange found out. A statement that meets
        // a dropped connection throws and is not repeated here, and the next call on this
        // connection finds the bad status and reconnects.
        if (PQstatus(m_connection) != CONNECTION_OK)
            reconnect();
        std::vector<const char*> values;
        std::vector<int> lengths;
        for (const Param& param : params) {
            // A null pointer is how libpq takes SQL NULL. The other pointers lead into `params`,
            // which lives until the statement has run.
            values.push_back(param.isNull() ? nullptr : param.text().c_str());
            lengths.push_back(static_cast<int>(param.text().size()));
        }
        // The null formats array declares all parameters to be text, and the final 0 asks for text
        // results, which PgResult::integer relies on.
        PgResult result(PQexecPrepared(m_connection, statementName(static_cast<std::size_t>(which)).c_str(),
                                       static_cast<int>(values.size()), values.data(), lengths.data(), nullptr, 0));
        ExecStatusType status = PQresultStatus(result.get());
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            return result;
        if (result.uniqueViolation())
            return result;
        // Copied out, because the message belongs to the result and goes when that is freed.
        std::string message = PQresultErrorMessage(result.get());
        throw StoreError("postgresql: statement failed: " + trimmed(message));
    }

    // Constant statements without outside input (schema, transaction control).
    void execFixed(const char* sql)
    {
        // PQexec accepts several statements in one string, which the schema needs, and returns the
        // last result or the first error. If the schema fails, its session lock is given up when
        // the constructor closes the connection.
        PgResult result(PQexec(m_connection, sql));
        ExecStatusType status = PQresultStatus(result.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw StoreError("postgresql: " + trimmed(PQresultErrorMessage(result.get())));
    }

private:
    // libpq ends its messages with a line break, which would split a log line.
    static std::string trimmed(std::string text)
    {
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        return text;
    }

    // Opens the connection, creates the schema when asked, then prepares every
    // statement (which needs the tables).
    void connect(bool createSchema = false)
    {
        // PQconnectdb hands back an object even when connecting fails. The reason is stored in it,
        // so the message is read before PQfinish frees it.
        m_connection = PQconnectdb(m_conninfo.c_str());
        if (PQstatus(m_connection) != CONNECTION_OK) {
            std::string message = trimmed(PQerrorMessage(m_connection));
            PQfinish(m_connection);
            // Keeps the constructor's handler and the destructor from freeing the connection a
            // second time.
            m_connection = nullptr;
            throw StoreError("postgresql: cannot connect: " + message);
        }
        // CREATE ... IF NOT EXISTS sends a notice for each table that is already there, and libpq
        // prints notices to stderr; this silences them at every later start.
        PQclear(PQexec(m_connection, "SET client_min_messages = warning"));
        if (createSchema)
            execFixed((kSchemaLock + accountTables(kPostgresTypes) + kSchema).c_str());
        // The server forgets prepared statements with the session, so reconnect goes through here
        // as well. With zero parameter types given, the server infers them from the SQL.
        for (std::size_t i = 0; i < kSql.size(); ++i) {
            PgResult result(PQprepare(m_connection, statementName(i).c_str(), kSql[i], 0, nullptr));
            if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
                throw StoreError("postgresql: cannot prepare a statement: " +
                                 trimmed(PQresultErrorMessage(result.get())));
        }
    }

    // Never creates the schema, as that was done at startup. The pointer is null before connecting
    // again: if that fails, PQstatus reports null as a bad connection and the next run tries once
    // more.
    void reconnect()
    {
        PQfinish(m_connection);
        m_connection = nullptr;
        connect();
    }

    std::string m_conninfo;
    PGconn* m_connection = nullptr;
};

namespace {

// The first row of a result, as readAccount reads it.
struct FirstRow {
    // Only a reference, so a FirstRow must not outlive its result; findAccount uses it within a
    // single expression.
    const PgResult& result;
    std::string text(int column) const { return result.text(0, column); }
    std::int64_t integer(int column) const { return result.integer(0, column); }
};

// `which` has to be one of the account queries, as these take exactly one parameter and select the
// columns readAccount expects. No row means no such account; a failed query throws instead.
std::optional<Account> findAccount(PostgresConnection& connection, Pg which, Param key)
{
    PgResult result = connection.run(which, {key});
    if (result.rows() == 0)
        return std::nullopt;
    return readAccount(FirstRow {result});
}

} // namespace

PostgresStore::PostgresStore(const std::string& conninfo, int connections, bool durableSaves)
    : m_durableSaves(durableSaves)
{
    // The connections open one after the other, and only the first creates the schema, so the rest
    // find the tables their statements need. With 8 connections, number 0 creates and 1 to 7 just
    // prepare. A count of zero or less still opens one, and a database out of reach throws here,
    // at startup.
    for (int i = 0; i < std::max(1, connections); ++i)
        m_pool.add(std::make_unique<PostgresConnection>(conninfo, i == 0));
}

// Defined here because destroying the pooled connections needs the complete PostgresConnection,
// which only this file has.
PostgresStore::~PostgresStore() = default;

CreateAccountOutcome PostgresStore::createAccount(const NewAccount& account)
{
    auto connection = m_pool.lend();
    // The lookups give the precise answer and the unique constraint has the last word. If another
    // instance takes the address between lookup and insert, the insert reports a violation and the
    // second round finds that address and returns EmailTaken. When both name and address are in
    // use, the address is reported, as it is checked first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (findAccount(*connection, Pg::AccountByEmail, account.emailKey))
            return {CreateAccountResult::EmailTaken};
        if (findAccount(*connection, Pg::AccountByUsername, account.usernameKey))
            return {CreateAccountResult::UsernameTaken};
        PgResult result = connection->run(Pg::InsertAccount,
                                          {account.username, account.usernameKey, account.email, account.emailKey,
                                           account.passwordHash, account.firstName, account.lastName,
                                           account.newsletter, account.userGroupId, account.createdAt});
        // Another instance registered the same name or address in between: look again
        // to tell which.
        if (!result.uniqueViolation())
            return {CreateAccountResult::Created, result.integer(0, 0)};
    }
    // Reached when both inserts collided although the lookups before them found nothing, for
    // instance because the other account vanished again.
    return {CreateAccountResult::UsernameTaken};
}

std::optional<Account> PostgresStore::accountByUsername(std::string_view usernameKey)
{
    auto connection = m_pool.lend();
    return findAccount(*connection, Pg::AccountByUsername, usernameKey);
}

std::optional<Account> PostgresStore::accountByEmail(std::string_view emailKey)
{
    auto connection = m_pool.lend();
    return findAccount(*connection, Pg::AccountByEmail, emailKey);
}

std::optional<Account> PostgresStore::accountById(std::int64_t id)
{
    auto connection = m_pool.lend();
    return findAccount(*connection, Pg::AccountById, id);
}

// An unknown id changes no row and is no error.
void PostgresStore::setPasswordHash(std::int64_t accountId, std::string_view passwordHash)
{
    auto connection = m_pool.lend();
    connection->run(Pg::SetPasswordHash, {passwordHash, accountId});
}

void PostgresStore::addSession(std::string_view tokenDigest, std::int64_t accountId, std::int64_t expiresAt)
{
    auto connection = m_pool.lend();
    // run returns a duplicate digest as a result instead of throwing, so without this check a
    // session that was never stored would pass for a stored one.
    if (connection->run(Pg::AddSession, {tokenDigest, accountId, expiresAt}).uniqueViolation())
        throw StoreError("postgresql: session could not be stored");
}

// The query compares expires_at > now, so a session that expires at 1000 is valid at 999 and gone
// at 1000. An expired row reads the same as an unknown token, whether or not purgeExpired has
// removed it yet.
std::optional<std::int64_t> PostgresStore::sessionAccount(std::string_view tokenDigest, std::int64_t now)
{
    auto connection = m_pool.lend();
    PgResult result = connection->run(Pg::SessionAccount, {tokenDigest, now});
    if (result.rows() == 0)
        return std::nullopt;
    return result.integer(0, 0);
}

// Ends all sessions of the account, unlike dropSession, which ends the one with the given digest.
void PostgresStore::dropSessions(std::int64_t accountId)
{
    auto connection = m_pool.lend();
    connection->run(Pg::DropSessions, {accountId});
}

void PostgresStore::dropSession(std::string_view tokenDigest)
{
    auto connection = m_pool.lend();
    connection->run(Pg::DropSession, {tokenDigest});
}

void PostgresStore::addResetToken(std::string_view tokenDigest, std::int64_t accountId, std::int64_t expiresAt)
{
    auto connection = m_pool.lend();
    // As in addSession, a duplicate digest has to be looked for here, or the caller would go on
    // with a token that is not in the table.
    if (connection->run(Pg::AddResetToken, {tokenDigest, accountId, expiresAt}).uniqueViolation())
        throw StoreError("postgresql: reset token could not be stored");
}

// Deleting and reading are one statement, so of two calls with the same token only one gets the
// row. The expiry is tested afterwards, which means an expired token is used up too: with
// expires_at 1000 and now 1000 the result is empty and the row is gone.
std::optional<std::int64_t> PostgresStore::takeResetToken(std::string_view tokenDigest, std::int64_t now)
{
    auto connection = m_pool.lend();
    PgResult result = connection->run(Pg::TakeResetToken, {tokenDigest});
    if (result.rows() == 0 || result.integer(0, 1) <= now)
        return std::nullopt;
    return result.integer(0, 0);
}

// novel_save_pair does all the work under a lock for the account; this passes the limits and
// translates the answer. Only growth counts against the bytes: with 1000 of 1024 used, a value
// rewritten from 10 to 30 bytes fits at 1020, while one growing by 25 would reach 1025 and gives
// AccountFull. A rewrite that does not grow passes even in a full account.
SaveResult PostgresStore::saveValue(std::int64_t accountId, std::int64_t gameId, std::string_view key,
                                    std::string_view value, std::optional<std::int64_t> intValue,
                                    const SaveLimits& limits)
{
    auto connection = m_pool.lend();
    PgResult result = connection->run(Pg::SaveValue,
                                      {accountId, gameId, key, value, intValue, limits.keysPerGame,
                                       std::int64_t {limits.keysPerAccount}, limits.bytesPerAccount,
                                       std::string_view(m_durableSaves ? "true" : "false")});
    // The numbers are the return codes of novel_save_pair and must change together with it. A save
    // of 300 over a stored 500 returns 1, so the 500 stays. Code 2, the key limit of the game, is
    // handled by the default branch.
    switch (result.integer(0, 0)) {
    case 0:
        return SaveResult::Stored;
    case 1:
        return SaveResult::KeptLarger;
    case 3:
        return SaveResult::AccountKeysFull;
    case 4:
        return SaveResult::AccountFull;
    default:
        return SaveResult::TooManyKeys;
    }
}

// Keys come in byte order whatever the locale of the database, because the query sorts with the
// "C" collation. No saved pairs give an empty list.
std::vector<StoredPair> PostgresStore::values(std::int64_t accountId, std::int64_t gameId)
{
    auto connection = m_pool.lend();
    PgResult result = connection->run(Pg::Values, {accountId, gameId});
    std::vector<StoredPair> pairs;
    pairs.reserve(static_cast<std::size_t>(result.rows()));
    for (int row = 0; row < result.rows(); ++row)
        pairs.push_back({result.text(row, 0), result.text(row, 1)});
    return pairs;
}

// Three statements that commit one by one, so a failure in a later one leaves the earlier
// deletions in place. Rows that expire exactly at `now` are deleted, matching the lookups, which
// already treat them as expired.
void PostgresStore::purgeExpired(std::int64_t now)
{
    auto connection = m_pool.lend();
    connection->run(Pg::PurgeSessions, {now});
    connection->run(Pg::PurgeResetTokens, {now});
    // A day outlives every wait and window of the login limits.
    connection->run(Pg::PurgeLoginFailures, {(now - 24 * 3600) * 1000});
}

// One query counts over two windows. Let pairSince be 5000 and nameSince 2000, with failures of
// this client at 3000 and 6000 and of another at 4000. The result is 1 for the pair, 6000 as its
// latest failure, and 3 for the name over all clients. The earlier of the two bounds limits the
// rows read.
Store::LoginFailureCounts PostgresStore::loginFailures(std::string_view nameKey, std::string_view client,
                                                       std::int64_t pairSince, std::int64_t nameSince)
{
    auto connection = m_pool.lend();
    PgResult result = connection->run(Pg::LoginFailures, {nameKey, client, pairSince, nameSince});
    if (result.rows() == 0)
        return {};
    // Without a failure of the pair the latest time is 0, since the query replaces the missing
    // maximum.
    return {static_cast<int>(result.integer(0, 0)), result.integer(0, 1), static_cast<int>(result.integer(0, 2))};
}

// `at` is in milliseconds: purgeExpired multiplies its seconds by 1000 before it compares. Each
// failure is a row of its own, and two at the same moment both count, as the index on the table is
// not unique.
void PostgresStore::addLoginFailure(std::string_view nameKey, std::string_view client, std::int64_t at)
{
    auto connection = m_pool.lend();
    connection->run(Pg::AddLoginFailure, {nameKey, client, at});
}

// Forgets only the failures of this client; those of other clients still count toward the name.
void PostgresStore::clearLoginFailures(std::string_view nameKey, std::string_view client)
{
    auto connection = m_pool.lend();
    connection->run(Pg::ClearLoginFailures, {nameKey, client});
}

} // namespace novel::server
