// AccountService: shared helpers, then the account operations (login, registration,
// password reset) and the cloud-save operations (save one pair, fetch a game's pairs).
#include "account_service.h"

#include "client_address.h"
#include "form_fields.h"
#include "mailbox_address.h"
#include "secret_token.h"
#include "store_rules.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <ctime>

namespace novel::server {

namespace {

// Counted as the game counts them, so that the service never refuses for its length what
// the game's form let through: maxima in characters (the game's fields cap characters),
// the password's minimum in UTF-16 units (the game's form counts those).
constexpr std::size_t kMaxNameCharacters = 64;
// Inclusive: a first or last name of exactly 100 characters passes and one of 101 is refused. The
// two names are measured separately.
constexpr std::size_t kMaxPersonNameCharacters = 100;
// Three characters outside the basic plane count as 3 characters but as 6 UTF-16 units, so they
// meet this minimum. The reset page repeats the number in its text and its minlength, so all three
// change together.
constexpr std::size_t kMinPasswordUnits = 6;
constexpr std::size_t kMaxPasswordCharacters = 1024;
constexpr std::int64_t kPurgeEverySeconds = 3600;

Reply text(int status, std::string body) { return {status, std::move(body)}; }

// dump throws on a string that is not valid UTF-8. The operations call this inside guarded, which
// turns the exception into a 500.
Reply json(const nlohmann::ordered_json& value) { return {200, value.dump(), "application/json"}; }

// A refused login has status 200 like a good one; the game tells them apart by userid being 0.
Reply failedLogin() { return json(nlohmann::ordered_json {{"userid", 0}}); }

Reply tooManyAttempts() { return text(429, "too-many-attempts"); }

Reply unauthorized(const char* reason) { return text(401, reason); }

// A whole positive decimal number and nothing else.
std::optional<std::int64_t> positiveId(std::string_view text)
{
    // "13" gives 13 and "007" gives 7. "13a" leaves the end pointer before the 'a', a number past
    // 64 bits sets the error, and "0" fails the last test, so each of these yields nullopt.
    std::int64_t number = 0;
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return std::nullopt;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number <= 0)
        return std::nullopt;
    return number;
}

// A missing field, text that is no integer and a number outside 32 bits all count as 0. The range
// test comes before the cast, so "3000000000" becomes 0 and not a wrapped negative number.
int flagValue(std::optional<std::string_view> field)
{
    auto number = field ? integerValue(*field) : std::nullopt;
    return number && *number >= INT32_MIN && *number <= INT32_MAX ? static_cast<int>(*number) : 0;
}

// Validity is tested first, so characters are counted only in well-formed text. There is no lower
// bound: registration refuses an empty username through its key, while an empty first or last name
// is not refused for its length.
bool isCleanLine(std::string_view text, std::size_t maxCharacters)
{
    return isValidUtf8(text) && codePointCount(text) <= maxCharacters && !hasControlCharacter(text, false);
}

// Registration and reset both use this rule, so a password accepted by one is accepted by the
// other. Both bounds are inclusive, and control characters are not tested here.
bool isAcceptablePassword(std::string_view password)
{
    if (!isValidUtf8(password))
        return false;
    return utf16UnitCount(password) >= kMinPasswordUnits && codePointCount(password) <= kMaxPasswordCharacters;
}

// The profile object of a login answer: every member the game's profile record has, in
// its order, then the session token.
nlohmann::ordered_json profileOf(const Account& account, const std::string& token)
{
    // ordered_json writes members in the order they were inserted, so moving a statement here
    // changes the order in the answer. Only userid, datecreated, username and session_token vary;
    // the other members are fixed fillers.
    nlohmann::ordered_json profile;
    profile["userid"] = account.id;
    for (const char* member : {"company", "vat", "phonenumber"})
        profile[member] = "";
    profile["country"] = 0;
    for (const char* member : {"city", "zip", "state", "address", "website"})
        profile[member] = "";
    profile["datecreated"] = formatTimestamp(account.createdAt);
    profile["active"] = 1;
    profile["leadid"] = 0;
    for (const char* member : {"billing_street", "billing_city", "billing_state", "billing_zip", "billing_country",
                               "shipping_street", "shipping_city", "shipping_state", "shipping_zip", "shipping_country",
                               "longitude", "latitude", "default_language"})
        profile[member] = "";
    profile["default_currency"] = 0;
    profile["show_primary_contact"] = 0;
    profile["username"] = account.username;
    profile["session_token"] = token;
    return profile;
}

// Both arguments are inserted as they stand, without escaping, so a caller passes finished HTML
// only.
std::string htmlPage(std::string_view title, std::string_view inner)
{
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>";
    page += title;
    page += "</title></head><body>\n";
    page += inner;
    page += "\n</body></html>\n";
    return page;
}

} // namespace

// Members are initialised in the order the class declares them. m_settings has to precede
// m_throttle and the limiters, which read it rather than the moved-from parameter, and m_throttle
// has to precede m_loginFailures. The store, hasher and outbox are held by reference and must
// outlive the service. An empty `now` selects the system clock.
AccountService::AccountService(Store& store, PasswordHasher& hasher, MailOutbox& outbox, ServiceSettings settings,
                               Log log, Now now)
    : m_store(store)
    , m_hasher(hasher)
    , m_outbox(outbox)
    , m_settings(std::move(settings))
    , m_log(std::move(log))
    , m_now(now ? std::move(now) : Now([] { return static_cast<std::int64_t>(std::time(nullptr)); }))
    , m_throttle {.freeFailures = m_settings.freeLoginFailures,
                  .failuresPerName = m_settings.loginAttemptsPerName,
                  .window = m_settings.attemptWindow}
    , m_loginFailures(m_throttle)
    , m_loginsPerAddress(m_settings.attemptsPerAddress, m_settings.attemptWindow)
    , m_registrationsPerAddress(m_settings.attemptsPerAddress, m_settings.attemptWindow)
    , m_resetsPerAddress(m_settings.attemptsPerAddress, m_settings.attemptWindow)
    , m_fetchBudget(m_settings.fetchBytesPerMinute)
{
}

// Runs the work before returning, which is why the operations may capture their string views by
// reference. The exception's detail goes to the log, if there is one, and the client sees only
// "server-error". Store changes made before the exception are not undone here.
Reply AccountService::guarded(const char* operation, const std::function<Reply()>& work)
{
    try {
        return work();
    } catch (const StoreError& error) {
        if (m_log)
            m_log(std::string(operation) + ": storage failed: " + error.what());
        return text(500, "server-error");
    } catch (const std::exception& error) {
        if (m_log)
            m_log(std::string(operation) + ": failed: " + error.what());
        return text(500, "server-error");
    }
}

// No bearer token leaves the default refusal, "missing-token"; a token of the wrong shape or one
// the store does not know gives "session-ended". The store is asked for the digest, not the token
// itself. `refusal` has a meaning only while accountId is empty.
AccountService::SessionCheck AccountService::sessionOf(std::string_view authorization)
{
    auto token = bearerToken(authorization);
    if (!token)
        return {};
    auto digest = digestSecretToken(*token);
    if (!digest)
        return {std::nullopt, "session-ended"};
    auto account = m_store.sessionAccount(*digest, m_now());
    return {account, account ? "" : "session-ended"};
}

// With the last purge at 10000, a call at 13599 returns and one at 13600 purges. When several
// threads arrive together, the exchange lets one of them through and the others return. The
// counter starts at 0, so with a Unix clock the first call purges.
void AccountService::purgeNowAndThen(std::int64_t now)
{
    std::int64_t last = m_lastPurge.load();
    if (now - last < kPurgeEverySeconds || !m_lastPurge.compare_exchange_strong(last, now))
        return;
    m_store.purgeExpired(now);
}

namespace {

// Failure times in the store are compared between instances, so they need the wall clock; a steady
// clock has no common origin. This does not go through m_now, so a clock given to the constructor
// has no effect on it.
std::int64_t unixMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Only asks; failures are recorded by loginFailed. When the store keeps the failures, the counts
// come from there and throttleAllows judges them, otherwise the in-memory throttle does both.
bool AccountService::mayTryLogin(const std::string& nameKey, const std::string& client)
{
    if (!m_store.keepsLoginFailures())
        return m_loginFailures.mayTry(nameKey, client);
    std::int64_t now = unixMilliseconds();
    // The two cut-offs differ: the first goes back as far as the throttle's memory, the second one
    // attempt window, which is 60000 ms by default.
    auto counts = m_store.loginFailures(nameKey, client, now - throttleMemory(m_throttle).count(),
                                        now - std::chrono::milliseconds(m_throttle.window).count());
    FailureRecord record;
    record.pairFailures = counts.pairFailures;
    // The store returns a point in time and the throttle wants an age: a failure stamped 2500 ms
    // before now becomes 2500.
    record.sinceLastPairFailure = std::chrono::milliseconds(now - counts.lastPairFailure);
    record.nameFailuresInWindow = counts.nameFailures;
    return throttleAllows(m_throttle, record);
}

// Has to pick the store or the memory by the same test as mayTryLogin, or failures would be
// counted where the check does not look.
void AccountService::loginFailed(const std::string& nameKey, const std::string& client)
{
    if (m_store.keepsLoginFailures())
        m_store.addLoginFailure(nameKey, client, unixMilliseconds());
    else
        m_loginFailures.failed(nameKey, client);
}

void AccountService::loginSucceeded(const std::string& nameKey, const std::string& client)
{
    if (m_store.keepsLoginFailures())
        m_store.clearLoginFailures(nameKey, client);
    else
        m_loginFailures.succeeded(nameKey, client);
}

// Accounts made before names were folded fully carry the older key; both are looked up.
std::optional<Account> AccountService::accountByName(std::string_view name)
{
    // The current key is tried first, so it wins if both keys have an account. When the two keys
    // are equal the second lookup is skipped, as it would only repeat the first.
    std::string key = comparisonKey(name);
    if (auto account = m_store.accountByUsername(key))
        return account;
    std::string legacy = legacyComparisonKey(name);
    return legacy != key ? m_store.accountByUsername(legacy) : std::nullopt;
}

// Registration relies on the older key too: createAccount is given only the current one, so this
// lookup is what finds an address stored under the older form.
std::optional<Account> AccountService::accountByEmail(std::string_view email)
{
    std::string key = comparisonKey(email);
    if (auto account = m_store.accountByEmail(key))
        return account;
    std::string legacy = legacyComparisonKey(email);
    return legacy != key ? m_store.accountByEmail(legacy) : std::nullopt;
}

// Charges and reads both go through addressBucket; a raw address used on one side would miss what
// was recorded under the bucket.
double AccountService::hashingCost(std::string_view clientAddress) const
{
    return m_hashingCharges.of(addressBucket(clientAddress));
}

void AccountService::chargeHashing(std::string_view clientAddress)
{
    m_hashingCharges.charge(addressBucket(clientAddress));
}

// ---- accounts -----------------------------------------------------------------------

Reply AccountService::authenticate(std::string_view body, std::string_view clientAddress)
{
    // The order goes from cheap to costly: the limits, the account lookup, the password hash, and
    // last the session. An attempt refused by the limits is charged to the client but adds no new
    // login failure.
    return guarded("authenticate", [&]() -> Reply {
        auto form = FormFields::parse(body);
        if (!form)
            return text(400, "malformed-form");
        // A missing field becomes empty text and takes the ordinary failed path, so it has no
        // answer of its own.
        std::string_view username = form->get("username").value_or("");
        std::string_view password = form->get("password").value_or("");
        std::string nameKey = comparisonKey(username);
        std::string client = addressBucket(clientAddress);
        // Every login that does not succeed is charged to its client.
        auto refused = [&](Reply reply) {
            m_hashingCharges.charge(client);
            return reply;
        };
        // Only failed logins count against the address: players behind one shared
        // address who log in correctly never hold each other back.
        if (!mayTryLogin(nameKey, client) || !m_loginsPerAddress.wouldAllow(client))
            return refused(tooManyAttempts());

        // Read once, so the purge and the new session's expiry work from the same moment.
        std::int64_t now = m_now();
        purgeNowAndThen(now);
        auto account = nameKey.empty() ? std::nullopt : accountByName(username);
        if (!account) {
            // The password goes to the hasher even without an account, and the failures are
            // recorded and answered just as for a wrong password, so the reply does not tell
            // whether the name exists.
            m_hasher.verifyNobody(password);
            loginFailed(nameKey, client);
            // The limiter was asked with wouldAllow above, which leaves the count to this call.
            // Moving it ahead of the password check would make correct logins count as well.
            m_loginsPerAddress.record(client);
            return refused(failedLogin());
        }
        if (!m_hasher.verify(account->passwordHash, password)) {
            loginFailed(nameKey, client);
            m_loginsPerAddress.record(client);
            return refused(failedLogin());
        }
        loginSucceeded(nameKey, client);
        // A login is the moment when the plain password is at hand to be hashed anew. If hashing
        // gives nothing, the old hash stays and the login still succeeds. The password itself is
        // unchanged, so sessions are kept.
        if (m_hasher.needsRehash(account->passwordHash)) {
            if (auto upgraded = m_hasher.hash(password))
                m_store.setPasswordHash(account->id, *upgraded);
        }
        // The token itself leaves only in the reply, and the store receives its digest. By default
        // the session ends 2592000 seconds, or 30 days, after `now`.
        std::string token = newSecretToken();
        m_store.addSession(*digestSecretToken(token), account->id, now + m_settings.sessionLifetime.count());
        return json(profileOf(*account, token));
    });
}

Reply AccountService::registerAccount(std::string_view body, std::string_view clientAddress)
{
    return guarded("register", [&]() -> Reply {
        auto form = FormFields::parse(body);
        if (!form)
            return text(400, "malformed-form");
        // Charged before the limit is asked, so a registration refused with 429 still raises the
        // client's cost. A malformed form returns earlier and costs nothing.
        m_hashingCharges.charge(addressBucket(clientAddress));
        if (!m_registrationsPerAddress.allow(addressBucket(clientAddress)))
            return tooManyAttempts();
        auto firstName = form->get("first_name");
        auto lastName = form->get("last_name");
        auto email = form->get("email");
        auto username = form->get("username");
        auto password = form->get("password");
        // This refuses absent fields only; one that is present but empty goes on to the checks
        // below.
        if (!firstName || !lastName || !email || !username || !password)
            return text(200, "failed");
        std::string usernameKey = comparisonKey(*username);
        // A name whose key is empty has to be refused, because authenticate does not look up empty
        // keys and the account could never log in.
        if (usernameKey.empty() || !isCleanLine(*username, kMaxNameCharacters) || mixesScripts(*username) ||
            !isSingleMailbox(*email) || !isCleanLine(*firstName, kMaxPersonNameCharacters) ||
            !isCleanLine(*lastName, kMaxPersonNameCharacters) || !isAcceptablePassword(*password))
            return text(200, "failed");

        NewAccount account;
        account.username = std::string(*username);
        account.usernameKey = usernameKey;
        account.email = std::string(*email);
        account.emailKey = comparisonKey(*email);
        account.firstName = std::string(*firstName);
        account.lastName = std::string(*lastName);
        // The newsletter is reduced to 0 or 1, so "5" is stored as 1, while the group id keeps its
        // number.
        account.newsletter = flagValue(form->get("newsletter")) != 0 ? 1 : 0;
        account.userGroupId = flagValue(form->get("user_group_id"));
        account.createdAt = m_now();
        // Known names are answered before the costly hash.
        if (accountByEmail(*email))
            return text(200, "failed-email");
        // The email is tested first, so when both are taken the answer is "failed-email".
        if (accountByName(*username))
            return text(200, "failed-username");
        auto hash = m_hasher.hash(*password);
        if (!hash)
            return text(500, "server-error");
        account.passwordHash = std::move(*hash);
        // Another registration may take the name or address while the hash is computed, so the
        // store has the last word and both refusals are handled again.
        switch (m_store.createAccount(account).result) {
        case CreateAccountResult::Created:
            return text(200, "true");
        case CreateAccountResult::EmailTaken:
            return text(200, "failed-email");
        case CreateAccountResult::UsernameTaken:
            return text(200, "failed-username");
        }
        return text(200, "failed");
    });
}

Reply AccountService::forgotPassword(std::string_view body, std::string_view clientAddress)
{
    return guarded("forgotPassword", [&]() -> Reply {
        auto form = FormFields::parse(body);
        if (!form)
            return text(400, "malformed-form");
        // The same limiter serves resetPassword, so asking for a mail and setting the password
        // draw on one allowance per address, 10 in 60 seconds by default.
        if (!m_resetsPerAddress.allow(addressBucket(clientAddress)))
            return tooManyAttempts();
        std::string_view email = form->get("email").value_or("");
        auto account = comparisonKey(email).empty() ? std::nullopt : accountByEmail(email);
        if (!account)
            return text(200, "false");
        // Addresses stored before lists were refused must not fan a live link out.
        if (!isSingleMailbox(account->email)) {
            if (m_log)
                m_log("forgotPassword: account " + std::to_string(account->id) +
                      " has no single mailbox; no mail sent");
            return text(200, "false");
        }

        // The digest is stored before the mail is sent, so the link already works when it arrives.
        // The mail holds the only copy of the token itself.
        std::string token = newSecretToken();
        std::int64_t expires = m_now() + m_settings.resetLifetime.count();
        m_store.addResetToken(*digestSecretToken(token), account->id, expires);
        MailMessage mail;
        mail.from = m_settings.mailFrom;
        mail.to = account->email;
        mail.subject = "Password reset";
        // The path begins with a slash, so publicUrl is given without one at its end. The lifetime
        // is divided as whole numbers: 3600 seconds read as 60 minutes, 90 seconds as 1.
        mail.body = "Hello " + account->username + ",\n\n" +
            "someone asked to reset the password of your account. To choose a new password, open:\n\n" +
            m_settings.publicUrl + "/?/ApiUsers/resetPassword/" + token + "\n\n" + "The link works once, for " +
            std::to_string(m_settings.resetLifetime.count() / 60) + " minutes.\n" +
            "If you did not ask for this, ignore this mail; your password stays as it is.\n";
        MailDelivery delivery = m_outbox.deliver(mail);
        if (!delivery.ok) {
            if (m_log)
                m_log("forgotPassword: mail not delivered: " + delivery.detail);
            return text(500, "server-error");
        }
        return text(200, "true");
    });
}

Reply AccountService::resetPasswordPage(std::string_view token) const
{
    // Only a token-shaped text (hex digits) is put into the page.
    if (!digestSecretToken(token))
        return {404, htmlPage("Password reset", "<p>This link is not valid.</p>"), "text/html; charset=utf-8"};
    // The store is not asked here, so a spent or expired token of the right shape still gets the
    // form; resetPassword refuses it when the form is sent.
    std::string form = "<h1>Choose a new password</h1>\n"
                       "<form method=\"post\" action=\"/?/ApiUsers/resetPassword\">\n"
                       "<input type=\"hidden\" name=\"token\" value=\"" +
        std::string(token) +
        "\">\n"
        "<label>New password (at least 6 characters) <input type=\"password\" name=\"password\" minlength=\"6\" "
        "required></label>\n"
        "<button type=\"submit\">Set password</button>\n</form>";
    return {200, htmlPage("Password reset", form), "text/html; charset=utf-8"};
}

Reply AccountService::resetPassword(std::string_view body, std::string_view clientAddress)
{
    return guarded("resetPassword", [&]() -> Reply {
        auto form = FormFields::parse(body);
        if (!form)
            return text(400, "malformed-form");
        m_hashingCharges.charge(addressBucket(clientAddress));
        if (!m_resetsPerAddress.allow(addressBucket(clientAddress)))
            return tooManyAttempts();
        auto digest = digestSecretToken(form->get("token").value_or(""));
        std::string_view password = form->get("password").value_or("");
        // A password that would be refused must not use up the token.
        if (!digest || !isAcceptablePassword(password))
            return text(200, "failed");
        // Taken before the hash, so an unknown or expired token costs no hashing. If the hash then
        // fails, the user needs a new mail.
        auto accountId = m_store.takeResetToken(*digest, m_now());
        if (!accountId)
            return text(200, "failed");
        auto hash = m_hasher.hash(password);
        if (!hash)
            return text(500, "server-error");
        // The new hash is stored before the sessions are dropped. The other way round, a login
        // with the old password between the two calls would open a session that outlives the
        // reset.
        m_store.setPasswordHash(*accountId, *hash);
        m_store.dropSessions(*accountId);
        return text(200, "true");
    });
}

// ---- cloud save ---------------------------------------------------------------------

Reply AccountService::saveKeyValue(std::string_view body, std::string_view authorization)
{
    return guarded("saveKeyValue", [&]() -> Reply {
        // The session is checked before the form is parsed, so a caller without one gets 401
        // whatever the body holds.
        auto session = sessionOf(authorization);
        if (!session.accountId)
            return unauthorized(session.refusal);
        auto accountId = session.accountId;
        auto form = FormFields::parse(body);
        if (!form)
            return text(400, "malformed-form");
        // The account comes from the token; this field only has to agree with it. A missing or
        // malformed user_id is therefore answered "wrong-user", not "missing-field".
        auto userId = positiveId(form->get("user_id").value_or(""));
        if (!userId || *userId != *accountId)
            return unauthorized("wrong-user");
        auto gameId = positiveId(form->get("game_id").value_or(""));
        auto key = form->get("key");
        auto value = form->get("value");
        if (!gameId || !key || !value)
            return text(400, "missing-field");
        if (std::find(m_settings.hostedGames.begin(), m_settings.hostedGames.end(), *gameId) ==
            m_settings.hostedGames.end())
            return text(409, "unknown-game");
        // The limit is in bytes, not characters: at the default of 128, a key of 64 two-byte
        // characters just fits.
        if (key->empty() || key->size() > m_settings.maxKeyBytes || !isValidUtf8(*key) ||
            hasControlCharacter(*key, false))
            return text(400, "bad-key");
        if (value->size() > m_settings.maxValueBytes || !isValidUtf8(*value) || hasControlCharacter(*value, true))
            return text(400, "bad-value");
        SaveLimits limits {m_settings.maxKeysPerGame, m_settings.maxKeysPerAccount, m_settings.maxBytesPerAccount};
        // The value is passed as text and also as a number when it reads as one. The store may
        // answer KeptLarger, which the game is told as "true" like a normal save.
        SaveResult saved = m_store.saveValue(*accountId, *gameId, *key, *value, integerValue(*value), limits);
        // Dropped only after the store has the new value; dropped earlier, a fetch in between
        // could put the old list back. The other results stored nothing new, so a remembered
        // answer stays right.
        if (saved == SaveResult::Stored)
            m_fetches.drop(*accountId, *gameId);
        switch (saved) {
        case SaveResult::Stored:
        case SaveResult::KeptLarger:
            return text(200, "true");
        case SaveResult::TooManyKeys:
        case SaveResult::AccountKeysFull:
            return text(409, "too-many-keys");
        case SaveResult::AccountFull:
            return text(413, "storage-full");
        }
        return text(500, "server-error");
    });
}

Reply AccountService::gameData(std::string_view userId, std::string_view gameId, std::string_view authorization)
{
    return guarded("getGameDataByGame", [&]() -> Reply {
        auto session = sessionOf(authorization);
        if (!session.accountId)
            return unauthorized(session.refusal);
        auto user = positiveId(userId);
        auto game = positiveId(gameId);
        if (!user || !game)
            return text(400, "bad-route");
        if (*user != *session.accountId)
            return unauthorized("wrong-user");
        // An unchanged set is answered from memory; another instance's saves would go
        // unseen, so a shared store is always asked.
        if (!m_fetchBudget.mayTake(*user))
            return text(429, "too-many-fetches");
        bool cached = !m_store.sharedByInstances();
        if (cached) {
            if (auto answer = m_fetches.find(*user, *game)) {
                // An answer from memory is charged like a fresh one. The budget is asked first
                // without a size, since the size is known only once there is an answer.
                m_fetchBudget.take(*user, answer->size());
                return {200, *answer, "application/json"};
            }
        }
        // Read before the values: if a save lands after them, keep can see that this generation is
        // out of date. Read afterwards, the old list would pass for the current one.
        std::uint64_t generation = cached ? m_fetches.generation(*user, *game) : 0;
        // Made an array explicitly, so a game without saves answers "[]"; a default value would be
        // written as "null".
        nlohmann::ordered_json pairs = nlohmann::ordered_json::array();
        for (const StoredPair& pair : m_store.values(*user, *game))
            pairs.push_back({{"user_id", *user}, {"game_id", *game}, {"key", pair.key}, {"value", pair.value}});
        Reply reply = json(pairs);
        m_fetchBudget.take(*user, reply.body.size());
        if (cached)
            m_fetches.keep(*user, *game, generation, reply.body);
        return reply;
    });
}

Reply AccountService::logout(std::string_view authorization)
{
    return guarded("logout", [&]() -> Reply {
        // sessionOf is not used here, because it would refuse an ended session with 401. Only a
        // request without a bearer token is refused.
        auto token = bearerToken(authorization);
        if (!token)
            return unauthorized("missing-token");
        // An unknown or already ended session is no error: the session is over either way.
        if (auto digest = digestSecretToken(*token))
            m_store.dropSession(*digest);
        return text(200, "true");
    });
}

} // namespace novel::server
