#pragma once
// SourceMap: the line each record was read from, for tools that report on records after
// reading (lint). Filled by the readers only when one is passed to them.
//
// A large chapter notes hundreds of thousands of records and looks a few up, so notes
// are appended and sorted on the first lookup rather than hashed one by one.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace novel {

class SourceMap {
public:
    void note(const void* record, int line)
    {
        m_entries.emplace_back(record, line);
        m_sorted = false;
    }
    // Room for `records` more notes.
    void reserve(std::size_t records) { m_entries.reserve(m_entries.size() + records); }
    // 0 when the record was not noted; the last note of a record counts.
    int lineOf(const void* record) const
    {
        if (!m_sorted) {
            std::stable_sort(m_entries.begin(), m_entries.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            m_sorted = true;
        }
        auto after = std::upper_bound(m_entries.begin(), m_entries.end(), record,
                                      [](const void* r, const auto& entry) { return r < entry.first; });
        if (after == m_entries.begin() || std::prev(after)->first != record)
            return 0;
        return std::prev(after)->second;
    }

private:
    mutable std::vector<std::pair<const void*, int>> m_entries;
    mutable bool m_sorted = true;
};

} // namespace novel
