/*
 * Gives tests small servers on real loopback sockets, each with its own way of treating a client.
 * The answering server runs an HTTP library on its own thread and passes each request through a
 * replaceable function, keeping a record that the test reads under a lock. The other two share a
 * bare listening socket: one leaves it alone, the other accepts and closes from a thread.
 * Constructors return once clients can connect, and destructors stop and join their thread before
 * the socket goes.
 */
#pragma once
// Servers on 127.0.0.1 that tests point the HTTP client at, over a real socket:
//
//   LoopbackServer   answers every GET and POST through one function, records requests
//   SilentServer     accepts connections (the kernel does) and never answers
//   HangUpServer     accepts, reads the request, and closes without a word
//   decodeForm()     a recorded form body back into its pairs, in order
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testnet {

// A header the client did not send is recorded as an empty string, so an absent Authorization and
// an empty one look alike.
struct Recorded {
    std::string method;
    std::string target; // path and query, e.g. "/?/ApiUsers/authenticate"
    std::string body;
    std::string authorization;
    std::string contentType;
};

struct Reply {
    int status = 200;
    std::string body;
};

// listen_after_bind() runs in another thread; requests may go out once it is running.
inline void waitUntilRunning(const httplib::Server& server)
{
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class LoopbackServer {
public:
    using Answer = std::function<Reply(const Recorded&)>;

    // The handler runs on the library's worker threads, so what it shares with the test is reached
    // under the mutex. The default answer is status 200 with an empty body.
    explicit LoopbackServer(Answer answer = [](const Recorded&) { return Reply {}; }) : m_answer(std::move(answer))
    {
        auto handle = [this](const httplib::Request& req, httplib::Response& res) {
            Recorded r {req.method, req.target, req.body, req.get_header_value("Authorization"),
                        req.get_header_value("Content-Type")};
            Answer current;
            {
                // Recording comes before answering, so a client that has its answer can count on
                // its request being listed. The function is copied and then called without the
                // lock, which lets a slow answer run alongside others and lets it call this
                // server's own methods without a deadlock.
                std::lock_guard lock(m_mutex);
                m_requests.push_back(r);
                current = m_answer;
            }
            Reply reply = current(r);
            res.status = reply.status;
            res.set_content(reply.body, "text/plain");
        };
        // One request a connection: stopping never waits for an idle kept-alive one.
        m_server.set_keep_alive_max_count(1);
        m_server.Get(".*", handle);
        m_server.Post(".*", handle);
        // Binding happens before the thread starts, so the port is known to url() as soon as the
        // constructor returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port <= 0)
            throw std::runtime_error("no free loopback port");
        // Started in the constructor body, when the mutex and the answer already exist, although
        // they are declared after the thread.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        waitUntilRunning(m_server);
    }
    ~LoopbackServer()
    {
        m_server.stop();
        m_thread.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    int port() const { return m_port; }

    // Applies to requests that arrive later; one that has already copied the old function finishes
    // with it.
    void setAnswer(Answer answer)
    {
        std::lock_guard lock(m_mutex);
        m_answer = std::move(answer);
    }
    // Returns a copy, so the caller can look through it while further requests come in.
    std::vector<Recorded> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    void clearRequests()
    {
        std::lock_guard lock(m_mutex);
        m_requests.clear();
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    // Mutable so that the const requests() can lock it.
    mutable std::mutex m_mutex;
    Answer m_answer;
    std::vector<Recorded> m_requests;
};

// A listening socket on a free loopback port.
class RawListener {
public:
    RawListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 asks the system for any free port; getsockname below reads back which one was
        // given.
        addr.sin_port = 0;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_fd, 64) != 0)
            throw std::runtime_error("cannot listen on loopback");
        socklen_t length = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &length);
        m_port = ntohs(addr.sin_port);
    }
    // Closing the socket also frees the port, which a test can use to get an address where nothing
    // listens.
    ~RawListener() { ::close(m_fd); }
    // A copy would hold the same descriptor and close it a second time.
    RawListener(const RawListener&) = delete;
    RawListener& operator=(const RawListener&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// Needs no code of its own: the kernel completes connections for a listening socket, and as nobody
// accepts them, the client waits for an answer that does not come.
class SilentServer : public RawListener {};

class HangUpServer : public RawListener {
public:
    HangUpServer()
    {
        m_thread = std::thread([this] {
            while (!m_stop) {
                // Waits at most 20 milliseconds at a time, so the loop soon sees the stop flag
                // even when no client connects.
                pollfd p {fd(), POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0)
                    continue;
                int client = ::accept(fd(), nullptr, nullptr);
                if (client < 0)
                    continue;
                // Waits up to 2 seconds for the request and reads up to 4096 bytes of it before
                // closing. Closing with data unread could reset the connection, which is a
                // different failure from a plain close.
                pollfd c {client, POLLIN, 0};
                char buffer[4096];
                if (::poll(&c, 1, 2000) > 0)
                    (void)::recv(client, buffer, sizeof buffer, 0);
                ::close(client);
            }
        });
    }
    ~HangUpServer()
    {
        // The thread must end here, since the base class closes the listening socket right after
        // this destructor.
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
};

// Splits at '&' and '=' first and decodes each part afterwards, so an encoded separator stays
// inside its value: "a=p%26ss&b=" gives {"a", "p&ss"} and {"b", ""}. Repeated names are kept as
// separate pairs.
inline std::vector<std::pair<std::string, std::string>> decodeForm(const std::string& body)
{
    auto decode = [](std::string_view text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '+') {
                out += ' ';
            } else if (text[i] == '%' && i + 2 < text.size()) {
                // Two hex digits make one byte, so "%C5%81" becomes the two bytes of one UTF-8
                // letter. A '%' with fewer than two characters after it is copied as it stands;
                // two that do not start with a hex digit make stoi throw.
                out += char(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
                i += 2;
            } else {
                out += text[i];
            }
        }
        return out;
    };
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string_view rest(body);
    while (!rest.empty()) {
        std::size_t amp = rest.find('&');
        std::string_view piece = rest.substr(0, amp);
        std::size_t eq = piece.find('=');
        // A piece without '=' becomes a name with an empty value. Just the first '=' splits, so
        // later ones belong to the value.
        pairs.emplace_back(decode(piece.substr(0, eq)),
                           eq == std::string_view::npos ? "" : decode(piece.substr(eq + 1)));
        // With no further '&' the rest becomes empty and the loop ends; a trailing '&' ends it
        // too, without adding an empty pair.
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    }
    return pairs;
}

} // namespace testnet
