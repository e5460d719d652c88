/*
 * Hashes and checks passwords through libsodium, and finds by timing what cost this machine can
 * bear. The constructor fixes one cost for the life of the object, and hash and verify then share
 * one set of slots. A stored string carries the cost it was made with: verify works at that cost,
 * and costOf reads it back so that needsRehash can compare it with the hasher's own. A caller can
 * therefore verify an old string first and then replace it with a costlier one.
 */
#include "password_hasher.h"

#include <sodium.h>

#include <algorithm>
#include <charconv>

namespace novel::server {

namespace {

constexpr std::size_t kMiB = 1024u * 1024u;
constexpr std::size_t kMemoryCeiling = 64 * kMiB;

// Holds one slot for the life of a scope, waiting while none is free, and gives it back on every
// way out, exceptions included.
class SlotGuard {
public:
    explicit SlotGuard(std::counting_semaphore<>& slots) : m_slots(slots) { m_slots.acquire(); }
    ~SlotGuard() { m_slots.release(); }
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;

private:
    std::counting_semaphore<>& m_slots;
};

std::optional<std::string> hashWith(const HashCost& cost, std::string_view password)
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.iterations, cost.memoryBytes,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    return std::string(out);
}

std::chrono::nanoseconds timeOneHash(const HashCost& cost)
{
    auto start = std::chrono::steady_clock::now();
    (void)hashWith(cost, "calibration password");
    return std::chrono::steady_clock::now() - start;
}

} // namespace

// Each part of the cost is raised on its own: 1 iteration with 64 MiB becomes 2 iterations with 64
// MiB. At least one slot is made, since with none the first hash would wait forever.
PasswordHasher::PasswordHasher(HashCost cost, int maxConcurrent)
    : m_cost {std::max(cost.iterations, HashCost::minimum().iterations),
              std::max(cost.memoryBytes, HashCost::minimum().memoryBytes)}
    , m_slots(std::make_unique<std::counting_semaphore<>>(std::max(1, maxConcurrent)))
{
    char nobody[32];
    randombytes_buf(nobody, sizeof nobody);
    // Made at m_cost, so verifyNobody works as hard as a check of a hash this hasher made itself.
    m_nobodyHash = hashWith(m_cost, std::string_view(nobody, sizeof nobody)).value_or(std::string());
}

PasswordHasher::~PasswordHasher() = default;

HashCost PasswordHasher::calibrate(std::chrono::milliseconds budget)
{
    HashCost best = HashCost::minimum();
    HashCost next = best;
    while (true) {
        // From 19 MiB the steps are 27, 35, 43, 51, 59 and then 64 MiB, where the ceiling cuts the
        // last one short; after that iterations go to 3, 4 and so on.
        if (next.memoryBytes < kMemoryCeiling)
            next.memoryBytes = std::min(kMemoryCeiling, next.memoryBytes + 8 * kMiB);
        else
            next.iterations += 1;
        // The slower of two runs, so one lucky run does not set the cost.
        auto taken = std::max(timeOneHash(next), timeOneHash(next));
        // The cost that went over is dropped and the last one that fitted is returned, which is
        // the minimum when even 27 MiB took too long.
        if (taken > budget || next.iterations > 10)
            return best;
        best = next;
    }
}

std::optional<std::string> PasswordHasher::hash(std::string_view password)
{
    SlotGuard slot(*m_slots);
    return hashWith(m_cost, password);
}

bool PasswordHasher::verify(std::string_view storedHash, std::string_view password)
{
    // libsodium reads a zero-terminated string, which a string_view does not promise.
    std::string stored(storedHash);
    SlotGuard slot(*m_slots);
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::verifyNobody(std::string_view password) { (void)verify(m_nobodyHash, password); }

std::optional<HashCost> PasswordHasher::costOf(std::string_view storedHash)
{
    // "$argon2id$v=19$m=<KiB>,t=<iterations>,p=<lanes>$<salt>$<hash>"
    constexpr std::string_view prefix = "$argon2id$v=19$m=";
    if (!storedHash.starts_with(prefix))
        return std::nullopt;
    std::string_view rest = storedHash.substr(prefix.size());
    unsigned long long kib = 0;
    unsigned long long iterations = 0;
    auto [afterMemory, memoryError] = std::from_chars(rest.data(), rest.data() + rest.size(), kib);
    rest.remove_prefix(static_cast<std::size_t>(afterMemory - rest.data()));
    if (memoryError != std::errc() || !rest.starts_with(",t="))
        return std::nullopt;
    rest.remove_prefix(3);
    auto [afterIterations, iterationsError] = std::from_chars(rest.data(), rest.data() + rest.size(), iterations);
    if (iterationsError != std::errc() || afterIterations == rest.data())
        return std::nullopt;
    // The text "m=65536,t=3" gives 3 iterations and 65536 * 1024 bytes, which is 64 MiB.
    return HashCost {iterations, static_cast<std::size_t>(kib) * 1024};
}

// Only upward: a hash made at a higher cost (by an instance tuned on a faster machine,
// or before the cost was set lower) is kept as it is.
bool PasswordHasher::needsRehash(std::string_view storedHash) const
{
    auto stored = costOf(storedHash);
    if (!stored)
        return false;
    // With 64 MiB and 2 iterations here, a stored 19 MiB and 2 is rehashed, but 19 MiB and 3 is
    // kept because its iterations are higher.
    bool noLower = m_cost.memoryBytes >= stored->memoryBytes && m_cost.iterations >= stored->iterations;
    return noLower && !(m_cost == *stored);
}

} // namespace novel::server
