#pragma once
// The engine's debug log: plain lines fanned out to every registered sink
// (stderr in the window, the headless event stream, a capture in tests).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DebugLog {
public:
    using Sink = std::function<void(std::string_view line)>;

    // Writes one line to every sink, in the order the sinks were added.
    static void log(std::string_view line);
    // Whether any sink takes lines: with none, a line need not be built.
    static bool listening();
    // The line made of `parts` (strings), built only when a sink takes it.
    template<class... Parts>
    static void logParts(const Parts&... parts)
    {
        if (!listening())
            return;
        std::string line;
        (line.append(std::string_view(parts)), ...);
        log(line);
    }

    // Returns a handle for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int handle);
};

// Keeps every line logged while it lives; tests read `lines`.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return m_lines; }
    bool contains(std::string_view line) const;
    bool containsPrefix(std::string_view prefix) const;
    void clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
    int m_handle;
};

} // namespace engine
