#pragma once
// LoginThrottle: slows password guessing without letting a guesser lock the owner out.
// Failures are counted per (user name, client) pair, the client being its address or
// IPv6 /64 (see addressBucket): after a few free ones each further failure doubles the
// wait before that pair may try again. Failures of a name from all clients together
// have a limit per window too, but it holds back only clients that failed for the name
// themselves: the owner, from an address with no recent failures, always gets to try.
// Thread-safe; forgets pairs and names once their waits and windows have passed.
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace novel::server {

struct ThrottleSettings {
    int freeFailures = 3;               // per pair, before the first wait
    std::chrono::seconds firstWait {1}; // doubles with every further failure
    std::chrono::seconds longestWait {900};
    int failuresPerName = 10; // in one window, from all clients; 0: no limit
    std::chrono::seconds window {60};
};

// What is known of earlier failures when a client asks to try a name.
struct FailureRecord {
    int pairFailures = 0; // of the name from this client, not yet forgotten
    std::chrono::milliseconds sinceLastPairFailure {0};
    int nameFailuresInWindow = 0; // of the name from all clients
};

// The rule itself, whoever keeps the record (this process, or the database that
// several instances share).
bool throttleAllows(const ThrottleSettings& settings, const FailureRecord& record);
// How long a pair's failures are remembered after its last one.
std::chrono::milliseconds throttleMemory(const ThrottleSettings& settings);

class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;

    explicit LoginThrottle(ThrottleSettings settings) : m_settings(settings) {}

    // Whether this client may try this name now (nothing is counted).
    bool mayTry(std::string_view name, std::string_view client, Clock::time_point now = Clock::now());
    void failed(std::string_view name, std::string_view client, Clock::time_point now = Clock::now());
    // A correct password clears the pair's failures (not the name's: other clients
    // that failed for it stay held back).
    void succeeded(std::string_view name, std::string_view client);

private:
    struct Pair {
        int failures = 0;
        Clock::time_point last;
    };
    static std::string pairKey(std::string_view name, std::string_view client);
    void forgetIdle(Clock::time_point now);

    ThrottleSettings m_settings;
    std::mutex m_mutex;
    std::unordered_map<std::string, Pair> m_pairs;
    std::unordered_map<std::string, std::deque<Clock::time_point>> m_nameFailures;
    std::uint64_t m_calls = 0;
};

} // namespace novel::server
