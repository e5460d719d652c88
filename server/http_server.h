#pragma once
// HttpServer: puts an AccountService on the network. Every request goes to the base
// address "/", its route is the query string ("/?/ApiUsers/authenticate",
// "/?/ApiUsers/getGameDataByGame/42/13", ...). Serves HTTPS itself when given a
// certificate and key, else plain HTTP for a TLS proxy in front. Writes one line per
// request (time, client, method, route, status, size, duration); bodies, passwords and
// tokens never reach the log.
#include "account_service.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
class Server;
}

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
    int threads = 256; // one per open connection; idle ones close after 2 s
    // Requests from this address (a TLS proxy) name the real client in X-Forwarded-For.
    std::string trustedProxy;
};

class HttpServer {
public:
    using Log = std::function<void(std::string_view)>;

    HttpServer(AccountService& service, HttpOptions options, Log log);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Opens the listening socket; nullopt on success, else what went wrong.
    std::optional<std::string> bind();
    int port() const { return m_port; }
    bool usesTls() const;
    // Serves until stop(); call after a successful bind().
    void run();
    bool isRunning() const;
    // Ends run(); safe from any thread. Has no effect before run() has started
    // listening (see isRunning()).
    void stop();

private:
    Reply dispatch(const std::string& method, const std::string& target, const std::string& body,
        const std::string& authorization, const std::string& client);

    AccountService& m_service;
    HttpOptions m_options;
    Log m_log;
    std::unique_ptr<httplib::Server> m_server;
    int m_port = 0;
};

// The route of a request target as it may be logged: a reset link's token is cut off
// and anything unprintable or overlong is masked.
std::string routeForLog(std::string_view target);

} // namespace novel::server
