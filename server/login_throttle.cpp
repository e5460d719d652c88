/*
 * Decides whether a login attempt may go ahead from the record of earlier failures. mayTry gathers
 * the pair's failure count and the name's recent failure times into a FailureRecord, and
 * throttleAllows judges it without touching any state. failed adds to both maps, succeeded drops
 * the pair's entry, and one mutex guards the maps. The caller has to report each outcome itself,
 * since mayTry records nothing.
 */
#include "login_throttle.h"

#include <algorithm>

namespace novel::server {

namespace {

std::chrono::milliseconds waitAfterFailures(const ThrottleSettings& settings, int failures)
{
    if (failures < settings.freeFailures)
        return std::chrono::milliseconds::zero();
    // With the default settings the third failure costs 1 s, the fourth 2 s, the twelfth 512 s,
    // and from the thirteenth on the wait is cut to 900 s. The cap of 30 keeps the shift below
    // defined however many failures pile up.
    int doublings = std::min(failures - settings.freeFailures, 30);
    auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(settings.firstWait) * (std::int64_t {1} << doublings);
    return std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(settings.longestWait));
}

} // namespace

bool throttleAllows(const ThrottleSettings& settings, const FailureRecord& record)
{
    if (record.pairFailures > 0 && record.sinceLastPairFailure < waitAfterFailures(settings, record.pairFailures))
        return false;
    bool failedHere = record.pairFailures > 0 && record.sinceLastPairFailure < settings.window;
    return !(settings.failuresPerName > 0 && failedHere && record.nameFailuresInWindow >= settings.failuresPerName);
}

std::chrono::milliseconds throttleMemory(const ThrottleSettings& settings)
{
    // The longer of the two, because dropping a pair sooner could cut its wait short or lift the
    // name limit from it early.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::max(settings.longestWait, settings.window));
}

std::string LoginThrottle::pairKey(std::string_view name, std::string_view client)
{
    std::string key(name);
    key += '\n'; // cannot occur in a name that passed the form checks
    key += client;
    return key;
}

bool LoginThrottle::mayTry(std::string_view name, std::string_view client, Clock::time_point now)
{
    std::lock_guard lock(m_mutex);
    FailureRecord record;
    auto pair = m_pairs.find(pairKey(name, client));
    if (pair != m_pairs.end()) {
        record.pairFailures = pair->second.failures;
        record.sinceLastPairFailure = std::chrono::duration_cast<std::chrono::milliseconds>(now - pair->second.last);
    }
    auto times = m_nameFailures.find(std::string(name));
    if (times != m_nameFailures.end()) {
        auto& recent = times->second;
        // failed() appends at the back, so the oldest times sit at the front. With the default
        // limit of 10, the name opens again once the oldest of the ten kept is 60 s old, leaving
        // nine.
        while (!recent.empty() && now - recent.front() >= m_settings.window)
            recent.pop_front();
        record.nameFailuresInWindow = static_cast<int>(recent.size());
    }
    return throttleAllows(m_settings, record);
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
    // Runs with m_mutex already held by failed(); locking it again here would deadlock.
    auto keep = std::chrono::duration_cast<Clock::duration>(throttleMemory(m_settings));
    for (auto it = m_pairs.begin(); it != m_pairs.end();)
        it = now - it->second.last > keep ? m_pairs.erase(it) : std::next(it);
    for (auto it = m_nameFailures.begin(); it != m_nameFailures.end();)
        it = it->second.empty() || now - it->second.back() > m_settings.window ? m_nameFailures.erase(it)
                                                                               : std::next(it);
}

} // namespace novel::server
