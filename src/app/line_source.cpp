/*
 * Bytes read from the descriptor gather in one buffer and leave it a line at a time. A buffered
 * line goes out before the descriptor is polled again, so a single read can serve several calls.
 * The list source pops its front instead.
 */
#include "app/line_source.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace novel {

std::optional<std::string> FdLineSource::takeLine()
{
    auto end = m_buffer.find('\n');
    if (end == std::string::npos) {
        if (!m_ended || m_buffer.empty())
            return std::nullopt;
        end = m_buffer.size(); // a last line without its newline
    }
    std::string line = m_buffer.substr(0, end);
    m_buffer.erase(0, std::min(end + 1, m_buffer.size()));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::optional<std::string> FdLineSource::next(int timeoutMs)
{
    if (auto line = takeLine())
        return line;
    if (m_ended)
        return std::nullopt;
    pollfd p {m_fd, POLLIN, 0};
    int ready = ::poll(&p, 1, timeoutMs);
    // A timeout or a failed poll, such as one cut short by a signal, is not end of input.
    if (ready <= 0)
        return std::nullopt;
    char chunk[4096];
    ssize_t got = ::read(m_fd, chunk, sizeof chunk);
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return std::nullopt;
    // Zero bytes means end of input; takeLine() then releases an unfinished last line.
    if (got <= 0)
        m_ended = true;
    else
        m_buffer.append(chunk, std::size_t(got));
    return takeLine();
}

std::optional<std::string> ListLineSource::next(int)
{
    if (m_lines.empty())
        return std::nullopt;
    std::string line = std::move(m_lines.front());
    m_lines.pop_front();
    return line;
}

} // namespace novel
