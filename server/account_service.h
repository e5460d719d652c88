#pragma once
// AccountService: what the service answers, independent of HTTP. Each operation takes
// the request's parts (body, client address, Authorization header) and returns the
// status and text to send back. The answers are the words the game reads: "true",
// "failed-email", "failed-username", a profile object with `userid`, a key/value array.
//
//   authenticate      login; profile plus "token" on success, {"userid":0} otherwise
//   registerAccount   new account
//   forgotPassword    one-time reset token mailed through the outbox
//   resetPassword     spends a reset token on a new password (the mail's link)
//   saveKeyValue      one cloud-saved pair, for the token's own account only
//   gameData          every pair of the token's own account and a game
//   logout            ends the session of the token
//
// A refused token is answered 401 with the reason as its text: "missing-token" (none or
// not a bearer token), "session-ended" (unknown, expired, revoked by a logout or a
// password reset) or "wrong-user" (the token belongs to another account).
#include "byte_budget.h"
#include "fetch_cache.h"
#include "login_throttle.h"
#include "mail_outbox.h"
#include "password_hasher.h"
#include "rate_limiter.h"
#include "store.h"
#include "work_charges.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace novel::server {

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers = {}; // more headers, in order
};

struct ServiceSettings {
    std::string publicUrl = "http://127.0.0.1:8080"; // the address in reset mails
    std::string mailFrom = "no-reply@localhost";
    std::chrono::seconds sessionLifetime {30 * 24 * 3600};
    std::chrono::seconds resetLifetime {3600};
    std::size_t maxKeyBytes = 128;
    std::size_t maxValueBytes = 4096;
    int maxKeysPerGame = 1000;
    // Over all games of one account.
    int maxKeysPerAccount = 2000;
    std::int64_t maxBytesPerAccount = 1024 * 1024;
    // Bytes of fetch answers one account may take a minute (0: no bound): 64 times its
    // whole 1 MiB, far past what the game asks (a fetch at each login and menu visit),
    // while a client fetching in a loop cannot take the service's time from others.
    double fetchBytesPerMinute = 64.0 * 1024 * 1024;
    // The game ids whose progress is kept here: the game's own by default.
    std::vector<std::int64_t> hostedGames {13};
    // Failed logins of one name in one window, from all clients (0: no limit); clients
    // that did not fail for the name are not held back by it.
    int loginAttemptsPerName = 10;
    // Attempts per client address (an IPv6 /64) in one window; 0 turns it off.
    int attemptsPerAddress = 10;
    std::chrono::seconds attemptWindow {60};
    // Failures of one name from one client before each further one doubles the wait.
    int freeLoginFailures = 3;
};

class AccountService {
public:
    using Now = std::function<std::int64_t()>; // Unix seconds
    using Log = std::function<void(std::string_view)>;

    AccountService(Store& store, PasswordHasher& hasher, MailOutbox& outbox, ServiceSettings settings, Log log,
                   Now now = {});

    Reply authenticate(std::string_view body, std::string_view clientAddress);
    Reply registerAccount(std::string_view body, std::string_view clientAddress);
    Reply forgotPassword(std::string_view body, std::string_view clientAddress);
    Reply resetPasswordPage(std::string_view token) const;
    Reply resetPassword(std::string_view body, std::string_view clientAddress);
    Reply saveKeyValue(std::string_view body, std::string_view authorization);
    Reply gameData(std::string_view userId, std::string_view gameId, std::string_view authorization);
    Reply logout(std::string_view authorization);

    const ServiceSettings& settings() const { return m_settings; }
    // What this client's logins, registrations and resets have cost of late (failed
    // logins and every registration and reset count; a correct login does not): the
    // hashing lane serves cheap clients first and lets them past costly ones.
    double hashingCost(std::string_view clientAddress) const;
    // A hashing request of this client that the front turned away as busy: a client that
    // keeps a full lane full ranks behind one that asks now and then.
    void chargeHashing(std::string_view clientAddress);
    // For a service whose port is known only once it listens; call before serving.
    void setPublicUrl(std::string url) { m_settings.publicUrl = std::move(url); }

private:
    Reply guarded(const char* operation, const std::function<Reply()>& work);
    struct SessionCheck {
        std::optional<std::int64_t> accountId;
        const char* refusal = "missing-token";
    };
    SessionCheck sessionOf(std::string_view authorization);
    void purgeNowAndThen(std::int64_t now);
    std::optional<Account> accountByName(std::string_view name);
    std::optional<Account> accountByEmail(std::string_view email);
    // Login failures, counted where every instance sees them when the store can.
    bool mayTryLogin(const std::string& nameKey, const std::string& client);
    void loginFailed(const std::string& nameKey, const std::string& client);
    void loginSucceeded(const std::string& nameKey, const std::string& client);

    Store& m_store;
    PasswordHasher& m_hasher;
    MailOutbox& m_outbox;
    ServiceSettings m_settings;
    Log m_log;
    Now m_now;
    ThrottleSettings m_throttle;
    LoginThrottle m_loginFailures;
    RateLimiter m_loginsPerAddress;
    RateLimiter m_registrationsPerAddress;
    RateLimiter m_resetsPerAddress;
    WorkCharges m_hashingCharges;
    FetchCache m_fetches;
    ByteBudget m_fetchBudget;
    std::atomic<std::int64_t> m_lastPurge {0};
};

} // namespace novel::server
