/*
 * Keeps preferences in an ordered map whose comparator accepts a string_view, so lookups build no
 * temporary string. A batch is replayed through the same put and remove that single writes use,
 * and every change reports success.
 */
#include "engine/prefs/memory_prefs_store.h"

namespace engine {

MemoryPrefsStore::MemoryPrefsStore(std::vector<std::pair<std::string, PrefValue>> initial)
{
    // When a key occurs twice, the later value wins.
    for (auto& [key, value] : initial)
        m_values.insert_or_assign(std::move(key), std::move(value));
}

std::optional<PrefValue> MemoryPrefsStore::get(std::string_view key)
{
    auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

StoreResult MemoryPrefsStore::put(std::string_view key, const PrefValue& value)
{
    auto it = m_values.find(key);
    if (it == m_values.end())
        m_values.emplace(std::string(key), value);
    else
        it->second = value;
    return {};
}

StoreResult MemoryPrefsStore::remove(std::string_view key, bool& removed)
{
    auto it = m_values.find(key);
    removed = it != m_values.end();
    if (removed)
        m_values.erase(it);
    return {};
}

StoreResult MemoryPrefsStore::clear()
{
    m_values.clear();
    return {};
}

StoreResult MemoryPrefsStore::apply(const PrefChanges& changes)
{
    // Clearing comes first so the batch's own writes survive: clearFirst with a write of a=1
    // leaves just a=1.
    if (changes.clearFirst)
        m_values.clear();
    for (const auto& [key, value] : changes.writes) {
        // Required by remove but not used here; removing an absent key counts as success.
        bool removed = false;
        // Writes to memory cannot fail.
        if (value.kind == PrefKind::Deleted)
            static_cast<void>(remove(key, removed));
        else
            static_cast<void>(put(key, value));
    }
    return {};
}

std::vector<std::pair<std::string, PrefValue>> MemoryPrefsStore::all() { return {m_values.begin(), m_values.end()}; }

} // namespace engine
