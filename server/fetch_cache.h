#pragma once
// FetchCache: the answers to recent fetches (an account's pairs of one game, as sent),
// so that fetching an unchanged set again costs a copy, not a query and its encoding:
// one account fetching its 1 MiB on many connections no longer takes the store's time
// from other players' saves. A save that changes the set drops its answer. A fetch
// keeps its answer only if no save came between its read and its keeping (each set has
// a generation, renewed by every drop). Bounded in bytes and sets; the least recently
// used go first. Thread-safe. Only for a store no other instance writes.
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace novel::server {

class FetchCache {
public:
    explicit FetchCache(std::size_t maxBytes = 64 * 1024 * 1024, std::size_t maxSets = 65536)
        : m_maxBytes(maxBytes), m_maxSets(maxSets)
    {
    }

    std::shared_ptr<const std::string> find(std::int64_t account, std::int64_t game);
    // Read before the store is asked; handed back to keep().
    std::uint64_t generation(std::int64_t account, std::int64_t game);
    void keep(std::int64_t account, std::int64_t game, std::uint64_t generation, std::string answer);
    void drop(std::int64_t account, std::int64_t game);

private:
    using Key = std::pair<std::int64_t, std::int64_t>;
    struct KeyHash {
        std::size_t operator()(const Key& key) const
        {
            return std::hash<std::int64_t>()(key.first * 1000003 ^ key.second);
        }
    };
    struct Entry {
        std::uint64_t generation = 0;
        std::shared_ptr<const std::string> answer;
        std::list<Key>::iterator use;
    };
    // Called with the lock held.
    Entry& entryOf(const Key& key);
    void trim();

    std::size_t m_maxBytes;
    std::size_t m_maxSets;
    std::mutex m_mutex;
    std::unordered_map<Key, Entry, KeyHash> m_entries;
    std::list<Key> m_uses; // most recent first
    std::size_t m_bytes = 0;
    std::uint64_t m_generations = 0;
};

} // namespace novel::server
