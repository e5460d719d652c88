#pragma once
// Lines typed or piped into the terminal front end, read without blocking the game: the
// game keeps stepping (a line typing out, a fade) while no line has arrived.
#include <deque>
#include <optional>
#include <string>

namespace novel {

class LineSource {
public:
    virtual ~LineSource() = default;
    // The next whole line, waiting at most `timeoutMs` for one; none when nothing came.
    virtual std::optional<std::string> next(int timeoutMs) = 0;
    // No line will ever come again (end of input).
    virtual bool ended() const = 0;
};

// Reads a file descriptor (standard input) itself, so no stream buffer hides lines
// from the wait.
class FdLineSource : public LineSource {
public:
    explicit FdLineSource(int fd) : m_fd(fd) {}
    std::optional<std::string> next(int timeoutMs) override;
    bool ended() const override { return m_ended && m_buffer.empty(); }

private:
    std::optional<std::string> takeLine();
    int m_fd;
    std::string m_buffer;
    bool m_ended = false;
};

// Lines given up front, as a test or a driver program would send them.
class ListLineSource : public LineSource {
public:
    explicit ListLineSource(std::deque<std::string> lines) : m_lines(std::move(lines)) {}
    std::optional<std::string> next(int) override;
    bool ended() const override { return m_lines.empty(); }

private:
    std::deque<std::string> m_lines;
};

} // namespace novel
