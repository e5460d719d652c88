/*
 * Hands each logged line to a shared list of sinks, known by handles that count up from 1 and are
 * not reused after removal. LogCapture is one such sink, registered for exactly as long as it
 * lives.
 */
#include "engine/core/debug_log.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
struct SinkEntry {
    int handle;
    DebugLog::Sink sink;
};
std::vector<SinkEntry>& sinks()
{
    // Made on first use, so logging or adding a sink works even during static initialization.
    static std::vector<SinkEntry> all;
    return all;
}
int nextHandle = 1;
} // namespace

bool DebugLog::listening() { return !sinks().empty(); }

void DebugLog::log(std::string_view line)
{
    if (sinks().empty())
        return;
    // Copy: a sink may add or remove sinks while it runs.
    auto current = sinks();
    // A sink added during this loop gets its first line with the next call.
    for (auto& entry : current)
        entry.sink(line);
}

int DebugLog::addSink(Sink sink)
{
    int handle = nextHandle++;
    sinks().push_back({handle, std::move(sink)});
    return handle;
}

void DebugLog::removeSink(int handle)
{
    auto& all = sinks();
    // An unknown handle removes nothing.
    all.erase(std::remove_if(all.begin(), all.end(), [&](const SinkEntry& e) { return e.handle == handle; }),
              all.end());
}

// The sink holds `this`, which is why a capture cannot be copied. m_lines is declared before
// m_handle and so exists before the sink is registered.
LogCapture::LogCapture() : m_handle(DebugLog::addSink([this](std::string_view line) { m_lines.emplace_back(line); })) {}

LogCapture::~LogCapture() { DebugLog::removeSink(m_handle); }

bool LogCapture::contains(std::string_view line) const
{
    return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end();
}

bool LogCapture::containsPrefix(std::string_view prefix) const
{
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const std::string& l) { return l.starts_with(prefix); });
}

} // namespace engine
