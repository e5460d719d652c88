/*
 * Keeps the times of accepted attempts per key, oldest first, and decides on a new attempt by
 * dropping the expired ones and counting what is left.
 */
#include "rate_limiter.h"

namespace novel::server {

bool RateLimiter::allow(std::string_view key, Clock::time_point now)
{
    if (m_limit <= 0)
        return true;
    std::lock_guard lock(m_mutex);
    // Every 1024th call sweeps the whole map, so keys that never come back do not pile up.
    if (++m_calls % 1024 == 0)
        forgetIdle(now);
    auto& times = m_attempts[std::string(key)];
    // With a 60 second window, an attempt made at second 0 stops counting at exactly second 60.
    while (!times.empty() && now - times.front() >= m_window)
        times.pop_front();
    if (static_cast<int>(times.size()) >= m_limit)
        return false;
    times.push_back(now);
    return true;
}

void RateLimiter::forgetIdle(Clock::time_point now)
{
    for (auto it = m_attempts.begin(); it != m_attempts.end();) {
        if (it->second.empty() || now - it->second.back() >= m_window)
            it = m_attempts.erase(it);
        else
            ++it;
    }
}

} // namespace novel::server
