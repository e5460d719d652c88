#pragma once
// SourceMap: the line each record was read from, for tools that report on records after
// reading (lint). Filled by the readers only when one is passed to them.
#include <string>
#include <unordered_map>

namespace novel {

class SourceMap {
public:
    void note(const void* record, int line) { m_lines[record] = line; }
    // Room for `records` more, so that a large file fills the map without rehashing.
    void reserve(std::size_t records) { m_lines.reserve(m_lines.size() + records); }
    // 0 when the record was not noted.
    int lineOf(const void* record) const
    {
        auto it = m_lines.find(record);
        return it == m_lines.end() ? 0 : it->second;
    }

private:
    std::unordered_map<const void*, int> m_lines;
};

} // namespace novel
