#pragma once
// WorkCharges: what each client has cost the service of late, as a count that halves
// every half-life: for the hashing lane, its logins that failed, its registrations and
// its resets (a correct login costs nothing). A client that keeps failing ranks behind
// one that has cost nothing, whatever its address. Thread-safe; forgets clients whose
// count has decayed away.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace novel::server {

class WorkCharges {
public:
    using Clock = std::chrono::steady_clock;

    explicit WorkCharges(std::chrono::seconds halfLife = std::chrono::seconds(60)) : m_halfLife(halfLife) {}

    void charge(std::string_view client, Clock::time_point now = Clock::now());
    double of(std::string_view client, Clock::time_point now = Clock::now()) const;

private:
    struct Entry {
        double count = 0;
        Clock::time_point at;
    };
    double decayed(const Entry& entry, Clock::time_point now) const;
    void forgetFaded(Clock::time_point now);

    std::chrono::seconds m_halfLife;
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
    std::uint64_t m_charges = 0;
};

} // namespace novel::server
