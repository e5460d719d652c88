/*
 * Serves stored answers by account and game from a hash map, with a list beside it that orders the
 * keys by use. A reader calls find(), and on a miss takes generation(), queries the store and
 * hands the answer to keep(); a save calls drop(). An entry may exist without an answer, holding
 * just the number that keep() compares.
 */
#include "fetch_cache.h"

namespace novel::server {

FetchCache::Entry& FetchCache::entryOf(const Key& key)
{
    auto it = m_entries.find(key);
    if (it != m_entries.end()) {
        m_uses.splice(m_uses.begin(), m_uses, it->second.use);
        return it->second;
    }
    m_uses.push_front(key);
    Entry& entry = m_entries[key];
    // Numbers come from one counter for the whole cache, so a set trimmed and entered again cannot
    // match a number handed out before.
    entry.generation = ++m_generations;
    entry.use = m_uses.begin();
    trim();
    return m_entries.at(key);
}

void FetchCache::trim()
{
    // Entries without an answer count toward m_maxSets too.
    while (!m_uses.empty() && (m_bytes > m_maxBytes || m_entries.size() > m_maxSets)) {
        auto it = m_entries.find(m_uses.back());
        if (it->second.answer)
            m_bytes -= it->second.answer->size();
        m_entries.erase(it);
        m_uses.pop_back();
    }
}

std::shared_ptr<const std::string> FetchCache::find(std::int64_t account, std::int64_t game)
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find({account, game});
    if (it == m_entries.end() || !it->second.answer)
        return nullptr;
    m_uses.splice(m_uses.begin(), m_uses, it->second.use);
    return it->second.answer;
}

std::uint64_t FetchCache::generation(std::int64_t account, std::int64_t game)
{
    std::lock_guard lock(m_mutex);
    return entryOf({account, game}).generation;
}

void FetchCache::keep(std::int64_t account, std::int64_t game, std::uint64_t generation, std::string answer)
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find({account, game});
    // Gone (trimmed) or renewed by a save since the read: the answer may be stale.
    if (it == m_entries.end() || it->second.generation != generation || answer.size() > m_maxBytes)
        return;
    if (it->second.answer)
        m_bytes -= it->second.answer->size();
    m_bytes += answer.size();
    it->second.answer = std::make_shared<const std::string>(std::move(answer));
    m_uses.splice(m_uses.begin(), m_uses, it->second.use);
    trim();
}

void FetchCache::drop(std::int64_t account, std::int64_t game)
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find({account, game});
    if (it == m_entries.end())
        return;
    if (it->second.answer)
        m_bytes -= it->second.answer->size();
    // The entry stays, renewed: a fetch that read generation 7 before this drop finds 8 or more,
    // and its keep() is ignored.
    it->second.answer.reset();
    it->second.generation = ++m_generations;
}

} // namespace novel::server
