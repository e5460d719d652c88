#pragma once
// Store: everything the service keeps: accounts, sessions, reset tokens and the
// cloud-saved key/value pairs. Two implementations (SQLite, PostgreSQL) behave alike and
// pass one test suite. Outcomes the service acts on are values; a database that fails
// underneath throws StoreError, which the service answers with status 500.
//
// Keys compared for uniqueness (user name, e-mail) are given already normalised by the
// caller; secrets arrive only as digests.
#include "engine/core/error.h"
#include "engine/core/result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace novel::server {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct NewAccount {
    std::string username;
    std::string usernameKey;
    std::string email;
    std::string emailKey;
    std::string passwordHash;
    std::string firstName;
    std::string lastName;
    int newsletter = 0;
    int userGroupId = 0;
    std::int64_t createdAt = 0; // Unix seconds
};

struct Account {
    std::int64_t id = 0;
    std::string username;
    std::string email;
    std::string passwordHash;
    std::string firstName;
    std::string lastName;
    int newsletter = 0;
    int userGroupId = 0;
    std::int64_t createdAt = 0;
};

enum class CreateAccountResult { Created, EmailTaken, UsernameTaken };

struct CreateAccountOutcome {
    CreateAccountResult result = CreateAccountResult::Created;
    std::int64_t id = 0;
};

struct StoredPair {
    std::string key;
    std::string value;
    bool operator==(const StoredPair&) const = default;
};

enum class SaveResult {
    Stored,          // the value is now the stored one
    KeptLarger,      // the stored integer was larger and stays
    TooManyKeys,     // a new key would pass the per-user-and-game limit; nothing stored
    AccountKeysFull, // a new key would pass the account's limit over all games
    AccountFull,     // the account's keys and values would pass its byte limit
};

// What one account may keep. Bytes are those of keys and values as stored (UTF-8).
struct SaveLimits {
    int keysPerGame = 1000;
    int keysPerAccount = 2000;
    std::int64_t bytesPerAccount = 1024 * 1024;
};

class Store {
public:
    virtual ~Store() = default;

    // E-mail is checked before user name, so a request that repeats both hears about
    // the e-mail.
    virtual CreateAccountOutcome createAccount(const NewAccount& account) = 0;
    virtual std::optional<Account> accountByUsername(std::string_view usernameKey) = 0;
    virtual std::optional<Account> accountByEmail(std::string_view emailKey) = 0;
    virtual std::optional<Account> accountById(std::int64_t id) = 0;
    virtual void setPasswordHash(std::int64_t accountId, std::string_view passwordHash) = 0;

    virtual void addSession(std::string_view tokenDigest, std::int64_t accountId, std::int64_t expiresAt) = 0;
    // The account of a session that has not expired at `now`.
    virtual std::optional<std::int64_t> sessionAccount(std::string_view tokenDigest, std::int64_t now) = 0;
    virtual void dropSessions(std::int64_t accountId) = 0;
    // Ends one session (a logout); an unknown token is no error.
    virtual void dropSession(std::string_view tokenDigest) = 0;

    // Replaces every earlier reset token of the account: only the newest link works.
    virtual void addResetToken(std::string_view tokenDigest, std::int64_t accountId, std::int64_t expiresAt) = 0;
    // Removes the token and returns its account when it had not expired: a token works
    // once, and with it go any others of the account.
    virtual std::optional<std::int64_t> takeResetToken(std::string_view tokenDigest, std::int64_t now) = 0;

    // Saves one pair. When both the stored and the new value are integers
    // (`intValue` set, and the stored one), the larger stays; anything else is replaced.
    // A value that shrinks or keeps its size is always taken, so a full account can
    // still record progress in the keys it has. The pair is on the disk when this
    // returns, unless the store was opened without durable saves.
    virtual SaveResult saveValue(std::int64_t accountId, std::int64_t gameId, std::string_view key,
                                 std::string_view value, std::optional<std::int64_t> intValue,
                                 const SaveLimits& limits) = 0;
    // Every pair of an account and game, ordered by key.
    virtual std::vector<StoredPair> values(std::int64_t accountId, std::int64_t gameId) = 0;

    // Removes sessions and reset tokens that expired before `now`.
    virtual void purgeExpired(std::int64_t now) = 0;

    // Failed logins kept where every instance of the service sees them, so a guesser
    // gains nothing by spreading over instances. A store that several instances do not
    // share keeps none (the service counts in its own memory then). Times are Unix
    // milliseconds; `pairSince` and `nameSince` bound what is counted.
    struct LoginFailureCounts {
        int pairFailures = 0;
        std::int64_t lastPairFailure = 0;
        int nameFailures = 0;
    };
    virtual bool keepsLoginFailures() const { return false; }
    // Whether other service instances may change what this store holds (a shared
    // database): then nothing read from it may be kept in this instance's memory.
    virtual bool sharedByInstances() const { return false; }
    virtual LoginFailureCounts loginFailures(std::string_view /*nameKey*/, std::string_view /*client*/,
                                             std::int64_t /*pairSince*/, std::int64_t /*nameSince*/)
    {
        return {};
    }
    virtual void addLoginFailure(std::string_view /*nameKey*/, std::string_view /*client*/, std::int64_t /*at*/) {}
    virtual void clearLoginFailures(std::string_view /*nameKey*/, std::string_view /*client*/) {}
};

// Opens "sqlite:FILE" or "postgresql://..." (also "postgres://..."), creating the schema
// on first start. `connections` bounds the connections held open. Without
// `durableSaves`, a save is answered before it reaches the disk (a machine crash may
// lose the last second of saves; the database stays consistent). Throws StoreError with
// a message that names the location's kind and what failed (never the password).
engine::Result<std::unique_ptr<Store>, engine::Error> openStore(std::string_view location, int connections,
                                                                bool durableSaves = true);

} // namespace novel::server
