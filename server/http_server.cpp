// HttpServer: listen address parsing, route dispatch, the request log, then set-up and
// the serving loop.
#include "http_server.h"

#include <httplib.h>

#include <sys/socket.h>

#include <chrono>
#include <ctime>
#include <memory>

namespace novel::server {

namespace {

constexpr std::string_view kApi = "/ApiUsers/";
constexpr std::size_t kMaxLoggedRoute = 96;

thread_local std::chrono::steady_clock::time_point t_requestStart{};

// The query string that names the route, or nullopt when the target is not the base
// address "/" with a query.
std::optional<std::string_view> routeOf(std::string_view target)
{
    auto question = target.find('?');
    if (question == std::string_view::npos)
        return std::nullopt;
    std::string_view path = target.substr(0, question);
    if (path != "/" && !path.empty())
        return std::nullopt;
    std::string_view route = target.substr(question + 1);
    auto amp = route.find('&');
    if (amp != std::string_view::npos)
        route = route.substr(0, amp);
    return route;
}

std::string utcNow()
{
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    char full[48];
    std::snprintf(full, sizeof full, "%s.%03dZ", text, static_cast<int>(millis));
    return full;
}

std::string clientOf(const httplib::Request& request, const std::string& trustedProxy)
{
    if (!trustedProxy.empty() && request.remote_addr == trustedProxy && request.has_header("X-Forwarded-For")) {
        std::string chain = request.get_header_value("X-Forwarded-For");
        auto comma = chain.rfind(',');
        std::string last = comma == std::string::npos ? chain : chain.substr(comma + 1);
        while (!last.empty() && last.front() == ' ')
            last.erase(last.begin());
        while (!last.empty() && last.back() == ' ')
            last.pop_back();
        if (!last.empty())
            return last;
    }
    return request.remote_addr;
}

} // namespace

std::optional<ListenAddress> parseListenAddress(std::string_view text)
{
    ListenAddress address;
    std::string_view portText;
    if (!text.empty() && text.front() == '[') {
        auto close = text.find(']');
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return std::nullopt;
        address.host = std::string(text.substr(1, close - 1));
        portText = text.substr(close + 2);
    } else {
        auto colon = text.rfind(':');
        if (colon == std::string_view::npos || colon == 0)
            return std::nullopt;
        address.host = std::string(text.substr(0, colon));
        portText = text.substr(colon + 1);
    }
    if (address.host.empty() || portText.empty() || portText.size() > 5)
        return std::nullopt;
    int port = 0;
    for (char c : portText) {
        if (c < '0' || c > '9')
            return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port > 65535)
        return std::nullopt;
    address.port = port;
    return address;
}

std::string routeForLog(std::string_view target)
{
    auto route = routeOf(target);
    std::string_view shown = route ? *route : target;
    constexpr std::string_view reset = "/ApiUsers/resetPassword/";
    std::string out;
    if (shown.starts_with(reset))
        out = std::string(reset) + "…";
    else
        out = std::string(shown.substr(0, kMaxLoggedRoute));
    for (char& c : out) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == ' ' || c == '"')
            c = '?';
    }
    if (!shown.starts_with(reset) && shown.size() > kMaxLoggedRoute)
        out += "…";
    return out.empty() ? "/" : out;
}

HttpServer::HttpServer(AccountService& service, HttpOptions options, Log log)
    : m_service(service), m_options(std::move(options)), m_log(std::move(log))
{
}

HttpServer::~HttpServer() = default;

bool HttpServer::usesTls() const
{
    return !m_options.tlsCertFile.empty() && !m_options.tlsKeyFile.empty();
}

Reply HttpServer::dispatch(const std::string& method, const std::string& target, const std::string& body,
    const std::string& authorization, const std::string& client)
{
    auto route = routeOf(target);
    if (!route) {
        if (method == "GET" && (target == "/" || target.empty()))
            return {200, "novel-server\n"};
        return {404, "not-found"};
    }
    if (!route->starts_with(kApi))
        return {404, "not-found"};
    std::string_view name = route->substr(kApi.size());
    bool post = method == "POST";
    bool get = method == "GET";

    if (name == "authenticate")
        return post ? m_service.authenticate(body, client) : Reply{405, "method-not-allowed"};
    if (name == "register")
        return post ? m_service.registerAccount(body, client) : Reply{405, "method-not-allowed"};
    if (name == "forgotPassword")
        return post ? m_service.forgotPassword(body, client) : Reply{405, "method-not-allowed"};
    if (name == "saveKeyValue")
        return post ? m_service.saveKeyValue(body, authorization) : Reply{405, "method-not-allowed"};
    if (name == "resetPassword")
        return post ? m_service.resetPassword(body, client) : Reply{405, "method-not-allowed"};
    constexpr std::string_view resetLink = "resetPassword/";
    if (name.starts_with(resetLink))
        return get ? m_service.resetPasswordPage(name.substr(resetLink.size())) : Reply{405, "method-not-allowed"};
    constexpr std::string_view fetch = "getGameDataByGame/";
    if (name.starts_with(fetch)) {
        if (!get)
            return {405, "method-not-allowed"};
        std::string_view ids = name.substr(fetch.size());
        auto slash = ids.find('/');
        if (slash == std::string_view::npos)
            return {404, "not-found"};
        return m_service.gameData(ids.substr(0, slash), ids.substr(slash + 1), authorization);
    }
    return {404, "not-found"};
}

std::optional<std::string> HttpServer::bind()
{
    if (usesTls()) {
        auto secure = std::make_unique<httplib::SSLServer>(m_options.tlsCertFile.c_str(), m_options.tlsKeyFile.c_str());
        if (!secure->is_valid())
            return "cannot load the TLS certificate " + m_options.tlsCertFile + " or key " + m_options.tlsKeyFile;
        m_server = std::move(secure);
    } else if (!m_options.tlsCertFile.empty() || !m_options.tlsKeyFile.empty()) {
        return std::string("--tls-cert and --tls-key go together");
    } else {
        m_server = std::make_unique<httplib::Server>();
    }

    int threads = std::max(1, m_options.threads);
    m_server->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    m_server->set_payload_max_length(m_options.maxBodyBytes);
    // Headers and body leave in separate writes; without this each answer waits for the
    // client's delayed acknowledgement.
    m_server->set_tcp_nodelay(true);
    m_server->set_keep_alive_max_count(1000);
    // A connection holds a request thread while it stays open; the game sends its saves
    // in one burst, so idle connections are let go soon.
    m_server->set_keep_alive_timeout(2);
    m_server->set_read_timeout(10);
    m_server->set_write_timeout(10);

    m_server->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        t_requestStart = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto handle = [this](const httplib::Request& request, httplib::Response& response) {
        Reply reply = dispatch(request.method, request.target, request.body, request.get_header_value("Authorization"),
            clientOf(request, m_options.trustedProxy));
        response.status = reply.status;
        if (reply.status == 401)
            response.set_header("WWW-Authenticate", "Bearer");
        if (reply.status == 429)
            response.set_header("Retry-After", "60");
        response.set_content(reply.body, reply.contentType.c_str());
    };
    m_server->Get(".*", handle);
    m_server->Post(".*", handle);
    m_server->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        if (!m_log)
            return;
        std::string duration = "-";
        if (t_requestStart != std::chrono::steady_clock::time_point{}) {
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t_requestStart).count();
            char text[32];
            std::snprintf(text, sizeof text, "%.1fms", ms);
            duration = text;
            t_requestStart = {};
        }
        m_log(utcNow() + " " + clientOf(request, m_options.trustedProxy) + " " + request.method + " "
            + routeForLog(request.target) + " " + std::to_string(response.status) + " "
            + std::to_string(response.body.size()) + " " + duration);
    });

    // The library listens with a backlog of 5; a game sends its 58 saves at once on as
    // many connections, so the queue is widened once the socket is bound.
    auto listeningSocket = std::make_shared<int>(-1);
    m_server->set_socket_options([listeningSocket](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        *listeningSocket = socket;
    });
    auto widenBacklog = [listeningSocket] {
        if (*listeningSocket >= 0)
            ::listen(*listeningSocket, 1024);
    };

    if (m_options.listen.port == 0) {
        int port = m_server->bind_to_any_port(m_options.listen.host);
        if (port <= 0)
            return "cannot listen on " + m_options.listen.host + " (any port)";
        m_port = port;
        widenBacklog();
    } else {
        if (!m_server->bind_to_port(m_options.listen.host, m_options.listen.port))
            return "cannot listen on " + m_options.listen.host + ":" + std::to_string(m_options.listen.port);
        m_port = m_options.listen.port;
        widenBacklog();
    }
    return std::nullopt;
}

void HttpServer::run()
{
    if (m_server)
        m_server->listen_after_bind();
}

bool HttpServer::isRunning() const
{
    return m_server && m_server->is_running();
}

void HttpServer::stop()
{
    if (m_server)
        m_server->stop();
}

} // namespace novel::server
