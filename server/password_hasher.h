#pragma once
// PasswordHasher: Argon2id password hashes (one lane) in the self-describing string
// form, so stored hashes keep working when the cost is raised later. The number of
// hashes computed at once is capped: each one holds its full memory cost while it runs.
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <semaphore>
#include <string>
#include <string_view>

namespace novel::server {

struct HashCost {
    unsigned long long iterations = 2;
    std::size_t memoryBytes = 19u * 1024u * 1024u;

    // The floor below which no cost is accepted: 19 MiB, 2 iterations.
    static HashCost minimum() { return {}; }
    bool operator==(const HashCost&) const = default;
};

class PasswordHasher {
public:
    // Costs below the minimum are raised to it. Requires sodium_init().
    PasswordHasher(HashCost cost, int maxConcurrent);
    ~PasswordHasher();

    // Raises memory (up to 64 MiB), then iterations, from the minimum while one hash
    // still takes no longer than the budget on this machine.
    static HashCost calibrate(std::chrono::milliseconds budget);

    const HashCost& cost() const { return m_cost; }

    // nullopt only when the system cannot give the memory.
    std::optional<std::string> hash(std::string_view password);
    bool verify(std::string_view storedHash, std::string_view password);
    // Spends the time of a verification on a hash nobody owns, so an unknown user name
    // answers no faster than a wrong password.
    void verifyNobody(std::string_view password);
    // Whether a login should store a new hash: only when this hasher's cost is higher
    // and nowhere lower than the stored one's; a hash of another kind is left alone.
    bool needsRehash(std::string_view storedHash) const;
    // The cost a stored Argon2id hash was made with.
    static std::optional<HashCost> costOf(std::string_view storedHash);

private:
    HashCost m_cost;
    std::string m_nobodyHash;
    std::unique_ptr<std::counting_semaphore<>> m_slots;
};

} // namespace novel::server
