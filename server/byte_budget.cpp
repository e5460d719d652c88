/*
 * Keeps one debt per key and works out the refill from the elapsed time whenever a bucket is read,
 * so no timer runs.
 */
#include "byte_budget.h"

#include <algorithm>

namespace novel::server {

double ByteBudget::spentNow(const Bucket& bucket, Clock::time_point now) const
{
    // At 600 a minute, 900 spent 30 seconds ago now counts as 900 - 0.5 * 600 = 600, and mayTake()
    // still refuses.
    double minutes = std::chrono::duration<double>(now - bucket.at).count() / 60.0;
    return std::max(0.0, bucket.spent - minutes * m_perMinute);
}

bool ByteBudget::mayTake(std::int64_t key, Clock::time_point now)
{
    if (m_perMinute <= 0)
        return true;
    std::lock_guard lock(m_mutex);
    auto it = m_buckets.find(key);
    return it == m_buckets.end() || spentNow(it->second, now) < m_perMinute;
}

void ByteBudget::take(std::int64_t key, std::size_t bytes, Clock::time_point now)
{
    if (m_perMinute <= 0)
        return;
    std::lock_guard lock(m_mutex);
    // Every 1024th take sweeps out refilled buckets; mayTake() treats a missing key the same way.
    if (++m_takes % 1024 == 0) {
        for (auto it = m_buckets.begin(); it != m_buckets.end();)
            it = spentNow(it->second, now) <= 0 ? m_buckets.erase(it) : std::next(it);
    }
    Bucket& bucket = m_buckets[key];
    bucket.spent = spentNow(bucket, now) + static_cast<double>(bytes);
    bucket.at = now;
}

} // namespace novel::server
