#pragma once
// ByteBudget: how many bytes of answers each key (an account) may take a minute, as a
// bucket that refills at that rate and holds at most a minute's worth. A request may
// go while the bucket holds anything; its bytes are taken once known, so one large
// answer may overdraw it and the next waits for the refill. Thread-safe; forgets keys
// whose bucket is full again.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace novel::server {

class ByteBudget {
public:
    using Clock = std::chrono::steady_clock;

    explicit ByteBudget(double bytesPerMinute) : m_perMinute(bytesPerMinute) {}

    bool mayTake(std::int64_t key, Clock::time_point now = Clock::now());
    void take(std::int64_t key, std::size_t bytes, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double spent = 0; // of the minute's worth, after refills up to `at`
        Clock::time_point at;
    };
    double spentNow(const Bucket& bucket, Clock::time_point now) const;

    double m_perMinute;
    std::mutex m_mutex;
    std::unordered_map<std::int64_t, Bucket> m_buckets;
    std::uint64_t m_takes = 0;
};

} // namespace novel::server
