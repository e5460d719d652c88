#include "login_throttle.h"

#include <algorithm>

namespace novel::server {

std::string LoginThrottle::pairKey(std::string_view name, std::string_view client)
{
    std::string key(name);
    key += '\n'; // cannot occur in a name that passed the form checks
    key += client;
    return key;
}

LoginThrottle::Clock::duration LoginThrottle::waitAfter(int failures) const
{
    if (failures < m_settings.freeFailures)
        return Clock::duration::zero();
    int doublings = std::min(failures - m_settings.freeFailures, 30);
    auto wait = std::chrono::duration_cast<Clock::duration>(m_settings.firstWait) * (std::int64_t{1} << doublings);
    return std::min(wait, std::chrono::duration_cast<Clock::duration>(m_settings.longestWait));
}

bool LoginThrottle::mayTry(std::string_view name, std::string_view client, Clock::time_point now)
{
    std::lock_guard lock(m_mutex);
    auto pair = m_pairs.find(pairKey(name, client));
    bool failedHere = pair != m_pairs.end() && now - pair->second.last < m_settings.window;
    if (pair != m_pairs.end() && now < pair->second.last + waitAfter(pair->second.failures))
        return false;
    if (m_settings.failuresPerName > 0 && failedHere) {
        auto times = m_nameFailures.find(std::string(name));
        if (times != m_nameFailures.end()) {
            auto& recent = times->second;
            while (!recent.empty() && now - recent.front() >= m_settings.window)
                recent.pop_front();
            if (static_cast<int>(recent.size()) >= m_settings.failuresPerName)
                return false;
        }
    }
    return true;
}

void LoginThrottle::failed(std::string_view name, std::string_view client, Clock::time_point now)
{
    std::lock_guard lock(m_mutex);
    if (++m_calls % 1024 == 0)
        forgetIdle(now);
    Pair& pair = m_pairs[pairKey(name, client)];
    ++pair.failures;
    pair.last = now;
    auto& recent = m_nameFailures[std::string(name)];
    recent.push_back(now);
    // Only the count within the window matters; more is never needed.
    while (static_cast<int>(recent.size()) > std::max(1, m_settings.failuresPerName))
        recent.pop_front();
}

void LoginThrottle::succeeded(std::string_view name, std::string_view client)
{
    std::lock_guard lock(m_mutex);
    m_pairs.erase(pairKey(name, client));
}

void LoginThrottle::forgetIdle(Clock::time_point now)
{
    auto keep = std::max(std::chrono::duration_cast<Clock::duration>(m_settings.longestWait),
        std::chrono::duration_cast<Clock::duration>(m_settings.window));
    for (auto it = m_pairs.begin(); it != m_pairs.end();)
        it = now - it->second.last > keep ? m_pairs.erase(it) : std::next(it);
    for (auto it = m_nameFailures.begin(); it != m_nameFailures.end();)
        it = it->second.empty() || now - it->second.back() > m_settings.window ? m_nameFailures.erase(it) : std::next(it);
}

} // namespace novel::server
