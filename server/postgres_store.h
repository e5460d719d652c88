/*
 * Declares the implementation of the Store interface that keeps accounts, sessions, reset tokens,
 * key/value pairs and login failures in PostgreSQL. The object itself holds just a durability flag
 * and the connection pool, so the state that matters sits in the database, where other instances
 * reach it too. Callers pass in the times to compare against and token digests in place of tokens,
 * and absent rows come back as empty optionals.
 */
#pragma once
// PostgresStore: the store for several service instances sharing one database. Holds a
// pool of connections, each with every statement prepared once; a connection that
// breaks is reopened on its next use.
#include "connection_pool.h"
#include "store.h"

#include <string>
#include <vector>

namespace novel::server {

class PostgresConnection;

class PostgresStore final : public Store {
public:
    // `conninfo` is a "postgresql://" address or key=value list; throws StoreError.
    PostgresStore(const std::string& conninfo, int connections, bool durableSaves = true);
    // Has to be defined where PostgresConnection is a complete type, because destroying m_pool
    // destroys connections that this header only forward-declares.
    ~PostgresStore() override;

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
    bool keepsLoginFailures() const override { return true; }
    bool sharedByInstances() const override { return true; }
    // Takes two starting times, so that failures of a name from one client and failures of the
    // name as a whole can be counted over windows of different length.
    LoginFailureCounts loginFailures(std::string_view nameKey, std::string_view client, std::int64_t pairSince,
                                     std::int64_t nameSince) override;
    void addLoginFailure(std::string_view nameKey, std::string_view client, std::int64_t at) override;
    void clearLoginFailures(std::string_view nameKey, std::string_view client) override;

private:
    bool m_durableSaves;
    ConnectionPool<PostgresConnection> m_pool;
};

} // namespace novel::server
