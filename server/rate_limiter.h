#pragma once
// RateLimiter: at most N attempts per key in a sliding window (login attempts per
// user name, per client address). Thread-safe; forgets keys whose window has passed.
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace novel::server {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(int limit, std::chrono::seconds window) : m_limit(limit), m_window(window) {}

    // Records an attempt at `now`; false when the key already used its attempts in the
    // window (the refused attempt is not counted). A limit of 0 or less disables it.
    bool allow(std::string_view key, Clock::time_point now = Clock::now());
    // The same question without counting an attempt: for attempts that count only when
    // they fail (record() them then).
    bool wouldAllow(std::string_view key, Clock::time_point now = Clock::now());
    void record(std::string_view key, Clock::time_point now = Clock::now());

private:
    void forgetIdle(Clock::time_point now);
    std::deque<Clock::time_point>& recentOf(std::string_view key, Clock::time_point now);

    int m_limit;
    std::chrono::seconds m_window;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::deque<Clock::time_point>> m_attempts;
    std::uint64_t m_calls = 0;
};

} // namespace novel::server
