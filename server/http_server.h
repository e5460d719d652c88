#pragma once
// HttpServer: puts an AccountService on the network. Every request goes to the base
// address "/", its route is the query string ("/?/ApiUsers/authenticate",
// "/?/ApiUsers/getGameDataByGame/42/13", ...). Serves HTTPS itself when given a
// certificate and key, else plain HTTP for a TLS proxy in front. Writes one line per
// request (time, client, method, route, status, size, duration); bodies, passwords and
// tokens never reach the log.
//
// The network side is event-driven: a few threads serve every connection, so a client
// that sends slowly holds a socket and a little memory, never a thread. What a client
// may hold is bounded by a ConnectionGuard (caps, per-phase deadlines); a body is
// refused with 413 as soon as it passes the limit, however it is framed. A complete
// request that writes goes to one of two WorkLanes: logins, registrations and password
// resets (each one costly hash) apart from saves and the rest, so a flood of one never
// delays the other.
#include "account_service.h"
#include "connection_guard.h"
#include "rate_limiter.h"
#include "work_lane.h"

#include "engine/core/error.h"
#include "engine/core/result.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

struct MHD_Daemon;
struct MHD_Connection;

namespace novel::server {

struct ListenAddress {
    std::string host = "127.0.0.1";
    int port = 8080;
};

// "HOST:PORT" or "[IPV6]:PORT"; port 0 asks for any free port.
std::optional<ListenAddress> parseListenAddress(std::string_view text);

struct HttpOptions {
    ListenAddress listen;
    std::string tlsCertFile; // both set: HTTPS
    std::string tlsKeyFile;
    std::size_t maxBodyBytes = 64 * 1024;
    ConnectionLimits limits;
    int networkThreads = 0; // 0: one per core, up to 16
    // Every request that reaches the store goes through a lane, so a stalled database
    // never holds a network thread: the front page and the lanes' answers keep flowing.
    int threads = 16; // run saves and fetches
    // Fetches and reset pages of one client address that run at once; the rest wait
    // their turn, so one client's many fetches hold a few threads and store connections.
    std::size_t maxReadsPerClient = 4;
    std::size_t maxQueued = 2048;
    int accountThreads = 0;           // run logins, registrations, resets; 0: one per core
    std::size_t maxAccountQueued = 0; // 0: two per account thread, so a login waits at most two hashes
    // In-flight answers may finish within this on stop; then every connection closes.
    std::chrono::milliseconds drainTimeout {5000};
    // A second listening socket, plain HTTP, reserved for a TLS proxy in front: only
    // requests that arrive on it name their client in X-Forwarded-For (anyone may
    // connect to the main socket and send that header). Its connections are not capped
    // per client, since each carries many.
    std::optional<ListenAddress> proxyListen;
    // The browser build's folder (scripts/web's build-web/), served at "/" beside the
    // API; empty: none.
    std::string webFolder;
};

class HttpServer {
public:
    using Log = std::function<void(std::string_view)>;

    HttpServer(AccountService& service, HttpOptions options, Log log);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Opens the listening socket and starts taking connections; requests wait until
    // run(). Fails with what went wrong.
    engine::Result<void, engine::Error> bind();
    int port() const { return m_port; }
    int proxyPort() const { return m_proxyPort; }
    bool usesTls() const;
    // Serves until stop(); call after a successful bind().
    void run();
    bool isRunning() const;
    // Ends run(): takes no new connections, lets answers in flight finish within the
    // drain time, then closes every connection. Safe from any thread, also before run().
    void stop();

    struct Request;
    // What the library's callbacks are given: the server and which socket they serve.
    struct Front {
        HttpServer* server = nullptr;
        bool proxy = false;
    };

private:
    friend struct HttpCallbacks;
    std::optional<std::string> startDaemon(int listening, int family, Front& front, bool tls, MHD_Daemon*& daemon);
    Reply dispatch(const std::string& method, const std::string& target, const std::string& body,
                   const std::string& authorization, const std::string& client);
    void process(Request* request);
    void logRequest(const Request& request, int status, std::size_t bytes);
    void refuseOversizeUpload(Request& request);
    void finish(Request* request, Reply reply);
    void shutDown();

    AccountService& m_service;
    HttpOptions m_options;
    Log m_log;
    ConnectionGuard m_guard;
    WorkLane m_work;
    WorkLane m_accounts;
    Front m_directFront {this, false};
    Front m_proxyFront {this, true};
    MHD_Daemon* m_daemon = nullptr;
    MHD_Daemon* m_proxyDaemon = nullptr;
    int m_listenSocket = -1;
    int m_proxySocket = -1;
    int m_port = 0;
    int m_proxyPort = 0;
    std::string m_tlsCert;
    std::string m_tlsKey;
    std::mutex m_suspendedMutex;
    std::unordered_set<Request*> m_suspended;
    mutable std::mutex m_runMutex;
    std::condition_variable m_runChanged;
    bool m_running = false;
    bool m_stopRequested = false;
    std::atomic<bool> m_draining {false};
    RateLimiter m_libraryMessages {20, std::chrono::seconds(60)};
};

// The client a proxy names in X-Forwarded-For (its last entry, the address the proxy
// itself saw), in the canonical text of an IPv4 or IPv6 address; nullopt when it is
// missing or not an address, so that nothing else reaches the limits or the log.
std::optional<std::string> forwardedClient(std::string_view header);

// The route of a request target as it may be logged: a reset link's token is cut off
// and anything unprintable or overlong is masked.
std::string routeForLog(std::string_view target);

} // namespace novel::server
