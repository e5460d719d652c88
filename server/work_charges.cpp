/*
 * Each client's count is stored with its time stamp and decayed only when charged or read, under
 * one mutex; every 1024th charge sweeps out faded entries.
 */
#include "work_charges.h"

#include <cmath>

namespace novel::server {

namespace {

constexpr double kFaded = 0.01;

} // namespace

double WorkCharges::decayed(const Entry& entry, Clock::time_point now) const
{
    // With a 60-second half-life, a count of 4 reads as 1 after 120 seconds.
    double halfLives = std::chrono::duration<double>(now - entry.at) / m_halfLife;
    return halfLives <= 0 ? entry.count : entry.count * std::exp2(-halfLives);
}

void WorkCharges::charge(std::string_view client, Clock::time_point now)
{
    std::lock_guard lock(m_mutex);
    if (++m_charges % 1024 == 0)
        forgetFaded(now);
    Entry& entry = m_entries[std::string(client)];
    // Decay comes before the new stamp; a new entry's 0 stays 0, so its first charge gives 1.
    entry.count = decayed(entry, now) + 1;
    entry.at = now;
}

double WorkCharges::of(std::string_view client, Clock::time_point now) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(std::string(client));
    return it == m_entries.end() ? 0 : decayed(it->second, now);
}

void WorkCharges::forgetFaded(Clock::time_point now)
{
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = decayed(it->second, now) < kFaded ? m_entries.erase(it) : std::next(it);
}

} // namespace novel::server
