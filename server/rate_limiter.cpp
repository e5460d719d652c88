/*
 * Keeps, per key, a queue of attempt times with the oldest in front, and drops times that have
 * left the window whenever the key is looked up.
 */
#include "rate_limiter.h"

namespace novel::server {

// Called with the lock held.
std::deque<RateLimiter::Clock::time_point>& RateLimiter::recentOf(std::string_view key, Clock::time_point now)
{
    // The sweep must come before the lookup below: it erases empty queues, so run afterwards it
    // could destroy the entry whose reference is about to be returned.
    if (++m_calls % 1024 == 0)
        forgetIdle(now);
    auto& times = m_attempts[std::string(key)];
    while (!times.empty() && now - times.front() >= m_window)
        times.pop_front();
    return times;
}

bool RateLimiter::allow(std::string_view key, Clock::time_point now)
{
    if (m_limit <= 0)
        return true;
    std::lock_guard lock(m_mutex);
    auto& times = recentOf(key, now);
    if (static_cast<int>(times.size()) >= m_limit)
        return false;
    times.push_back(now);
    return true;
}

bool RateLimiter::wouldAllow(std::string_view key, Clock::time_point now)
{
    if (m_limit <= 0)
        return true;
    std::lock_guard lock(m_mutex);
    return static_cast<int>(recentOf(key, now).size()) < m_limit;
}

void RateLimiter::record(std::string_view key, Clock::time_point now)
{
    if (m_limit <= 0)
        return;
    std::lock_guard lock(m_mutex);
    auto& times = recentOf(key, now);
    times.push_back(now);
    // Only whether the limit is reached matters; more is never needed.
    while (static_cast<int>(times.size()) > m_limit)
        times.pop_front();
}

void RateLimiter::forgetIdle(Clock::time_point now)
{
    for (auto it = m_attempts.begin(); it != m_attempts.end();) {
        // Times are in order, so the newest one decides. Empty queues arise when wouldAllow()
        // looks up a key that has no attempts.
        if (it->second.empty() || now - it->second.back() >= m_window)
            it = m_attempts.erase(it);
        else
            ++it;
    }
}

} // namespace novel::server
