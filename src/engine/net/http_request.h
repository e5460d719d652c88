#pragma once
// One HTTP transfer as the game sees it: started by Http, filled in by Http::poll() on
// the main thread, read by whoever holds the reference. A timed routine waits for it
// with `co_await engine::waitUntil([r] { return r->isDone(); })`.
#include <memory>
#include <string>

namespace engine {

namespace detail {
class HttpDriver;
}

class HttpRequest {
public:
    bool isDone() const { return m_done; }
    // The transfer did not complete: network error, refused address, time limit, or
    // cancelled at shutdown. error() says which.
    bool failed() const { return m_failed; }
    // Why it failed; for a completed transfer with an error status, "HTTP status N".
    const std::string& error() const { return m_error; }
    // The HTTP status of the answer; 0 when none arrived.
    long status() const { return m_status; }
    // The answer body.
    const std::string& text() const { return m_text; }

    // Done, not failed, and the status is not an error status (below 400).
    bool succeeded() const { return m_done && !m_failed && m_status > 0 && m_status < 400; }

private:
    friend class detail::HttpDriver;

    bool m_done = false;
    bool m_failed = false;
    long m_status = 0;
    std::string m_error;
    std::string m_text;
};

using HttpRequestRef = std::shared_ptr<HttpRequest>;

} // namespace engine
