// HttpServer: listen address parsing, route dispatch, the request log, then set-up and
// the serving loop.
#include "http_server.h"

#include "client_address.h"
#include "web_files.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace novel::server {

namespace {

constexpr std::string_view kApi = "/ApiUsers/";
constexpr std::size_t kMaxLoggedRoute = 96;

// The query string that names the route, or nullopt when the target is not the base
// address "/" with a query.
std::optional<std::string_view> routeOf(std::string_view target)
{
    // "/?/ApiUsers/logout&x=1" gives "/ApiUsers/logout"; "/index.html?v=2" gives nullopt because
    // its path is not the base. An empty route, as in "/?", is still a route. The view points into
    // the target, which must outlive it.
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
    std::tm parts {};
    gmtime_r(&seconds, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    char full[48];
    std::snprintf(full, sizeof full, "%s.%03dZ", text, static_cast<int>(millis));
    return full;
}

std::string addressText(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = "";
    if (!address)
        return {};
    if (address->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    else if (address->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    return text;
}

std::string peerOf(MHD_Connection* connection)
{
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    return info ? addressText(info->client_addr) : std::string();
}

std::string headerOf(MHD_Connection* connection, const char* name)
{
    const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
    return value ? value : "";
}

std::optional<std::string> readWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Logins, registrations and resets each cost a password hash.
bool needsHashing(std::string_view method, std::string_view target)
{
    auto route = routeOf(target);
    return method == "POST" && route &&
        (*route == "/ApiUsers/authenticate" || *route == "/ApiUsers/register" || *route == "/ApiUsers/resetPassword");
}

} // namespace

std::optional<std::string> forwardedClient(std::string_view header)
{
    // A proxy appends the address it saw, so the last entry comes from the nearest one; what
    // stands before it may be anything the client sent. "a, b" is read as "b".
    auto comma = header.rfind(',');
    std::string_view last = comma == std::string_view::npos ? header : header.substr(comma + 1);
    while (!last.empty() && (last.front() == ' ' || last.front() == '\t'))
        last.remove_prefix(1);
    while (!last.empty() && (last.back() == ' ' || last.back() == '\t'))
        last.remove_suffix(1);
    if (last.empty() || last.size() >= INET6_ADDRSTRLEN)
        return std::nullopt;
    // Parsing and printing again gives one spelling per address, so that a client is not counted
    // apart for writing its IPv6 zeros differently.
    std::string text(last);
    char canonical[INET6_ADDRSTRLEN] = "";
    in6_addr v6 {};
    in_addr v4 {};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1)
        inet_ntop(AF_INET, &v4, canonical, sizeof canonical);
    else if (inet_pton(AF_INET6, text.c_str(), &v6) == 1)
        inet_ntop(AF_INET6, &v6, canonical, sizeof canonical);
    else
        return std::nullopt;
    return std::string(canonical);
}

std::optional<ListenAddress> parseListenAddress(std::string_view text)
{
    ListenAddress address;
    std::string_view portText;
    // Brackets keep the colons of an IPv6 host apart from the port: in "[::1]:80" the closing
    // bracket is at 4, the host is the 3 characters between the brackets, and the port text starts
    // at 6.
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
    // Five digits at most keep the sum below from overflowing an int; 99999 is the largest value
    // that reaches the range check.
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
    // Port 0 is accepted: the system then picks a free port, which listenOn() reads back.
    address.port = port;
    return address;
}

std::string routeForLog(std::string_view target)
{
    auto route = routeOf(target);
    std::string_view shown = route ? *route : target;
    constexpr std::string_view reset = "/ApiUsers/resetPassword/";
    std::string out;
    // What follows this prefix is the part that dispatch() hands to resetPasswordPage(), so it is
    // left out of the log altogether.
    if (shown.starts_with(reset))
        out = std::string(reset) + "…";
    else
        out = std::string(shown.substr(0, kMaxLoggedRoute));
    // A space, quote or control byte becomes '?', so a request stays one line and its target one
    // field of the space-separated log. The bytes of "…" are all above 0x7f and pass unchanged.
    for (char& c : out) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == ' ' || c == '"')
            c = '?';
    }
    if (!shown.starts_with(reset) && shown.size() > kMaxLoggedRoute)
        out += "…";
    return out.empty() ? "/" : out;
}

// One request from its first line to its end: uri() creates it, handle() fills it, a lane works on
// it while the connection is suspended, and completed() deletes it. No lock guards the fields; the
// suspension keeps the network thread away while a lane reads them.
struct HttpServer::Request {
    MHD_Connection* connection = nullptr;
    ConnectionGuard::Connection* guarded = nullptr;
    std::string target;
    std::string method;
    std::string authorization;
    std::string client;
    std::string body;
    bool headerSeen = false;
    // Empty until finish() sets it; handle() sends it when it is called again after the resume.
    std::optional<Reply> reply;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

namespace {

int accountThreadsOf(const HttpOptions& options)
{
    return options.accountThreads > 0 ? options.accountThreads
                                      : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::size_t accountQueueOf(const HttpOptions& options)
{
    return options.maxAccountQueued > 0 ? options.maxAccountQueued
                                        : 2u * static_cast<std::size_t>(accountThreadsOf(options));
}

} // namespace

// The options are moved from first, so the later members are built from m_options and not from the
// parameter. That needs m_options to be declared before them in the class.
HttpServer::HttpServer(AccountService& service, HttpOptions options, Log log)
    : m_service(service)
    , m_options(std::move(options))
    , m_log(std::move(log))
    , m_guard(m_options.limits)
    , m_work(m_options.threads, m_options.maxQueued, m_options.maxReadsPerClient)
    , m_accounts(accountThreadsOf(m_options), accountQueueOf(m_options))
{
}

HttpServer::~HttpServer()
{
    stop();
    shutDown();
    // Closes what shutDown() left: without a daemon it returns at once, so after a failed bind()
    // the sockets can still be open here. Those it closed are -1.
    for (int socket : {m_listenSocket, m_proxySocket})
        if (socket >= 0)
            ::close(socket);
}

bool HttpServer::usesTls() const { return !m_options.tlsCertFile.empty() && !m_options.tlsKeyFile.empty(); }

// Maps a request to a service call by comparing the name after "/ApiUsers/". Both lanes run it, so
// calls into the service can overlap; handle() also calls it on the network thread, but only for
// targets without a route, which do not get as far as the service.
Reply HttpServer::dispatch(const std::string& method, const std::string& target, const std::string& body,
                           const std::string& authorization, const std::string& client)
{
    auto route = routeOf(target);
    if (!route) {
        if ((method == "GET" || method == "HEAD") && (target == "/" || target.empty()))
            return {200, "novel-server\n"};
        return {404, "not-found"};
    }
    if (!route->starts_with(kApi))
        return {404, "not-found"};
    std::string_view name = route->substr(kApi.size());
    bool post = method == "POST";
    bool get = method == "GET" || method == "HEAD"; // the library leaves out the body of a HEAD answer

    if (name == "authenticate")
        return post ? m_service.authenticate(body, client) : Reply {405, "method-not-allowed"};
    if (name == "register")
        return post ? m_service.registerAccount(body, client) : Reply {405, "method-not-allowed"};
    if (name == "forgotPassword")
        return post ? m_service.forgotPassword(body, client) : Reply {405, "method-not-allowed"};
    if (name == "saveKeyValue")
        return post ? m_service.saveKeyValue(body, authorization) : Reply {405, "method-not-allowed"};
    if (name == "logout")
        return post ? m_service.logout(authorization) : Reply {405, "method-not-allowed"};
    if (name == "resetPassword")
        return post ? m_service.resetPassword(body, client) : Reply {405, "method-not-allowed"};
    constexpr std::string_view resetLink = "resetPassword/";
    if (name.starts_with(resetLink))
        return get ? m_service.resetPasswordPage(name.substr(resetLink.size())) : Reply {405, "method-not-allowed"};
    constexpr std::string_view fetch = "getGameDataByGame/";
    if (name.starts_with(fetch)) {
        if (!get)
            return {405, "method-not-allowed"};
        // "getGameDataByGame/12/3" leaves "12/3", split at the first slash into "12" and "3"; the
        // service gets both as text.
        std::string_view ids = name.substr(fetch.size());
        auto slash = ids.find('/');
        if (slash == std::string_view::npos)
            return {404, "not-found"};
        return m_service.gameData(ids.substr(0, slash), ids.substr(slash + 1), authorization);
    }
    return {404, "not-found"};
}

// The library's callbacks, with the server as their argument.
struct HttpCallbacks {
    // Each daemon passes its own Front to these callbacks, which is how one server tells the
    // proxy's socket from the direct one.
    static HttpServer& serverOf(void* front) { return *static_cast<HttpServer::Front*>(front)->server; }
    static bool viaProxy(void* front) { return static_cast<HttpServer::Front*>(front)->proxy; }

    static MHD_Result accept(void* front, const sockaddr* address, socklen_t)
    {
        // MHD_NO closes the connection without an answer and before connection() counts it.
        return serverOf(front).m_guard.mayAccept(addressText(address), viaProxy(front)) ? MHD_YES : MHD_NO;
    }

    // The client of a request: the peer, or on the proxy's socket the client it names.
    static std::string clientOf(void* front, MHD_Connection* connection)
    {
        std::string peer = peerOf(connection);
        if (!viaProxy(front))
            return peer;
        // A proxy that names nobody, or sends something that is no address, leaves the proxy's own
        // address as the client.
        return forwardedClient(headerOf(connection, "X-Forwarded-For")).value_or(peer);
    }

    static void connection(void* front, MHD_Connection* connection, void** context, MHD_ConnectionNotificationCode code)
    {
        // The guard's record is kept as the library's socket context, which lasts as long as the
        // connection and not just one request; handle() and completed() read it back from there.
        // It is made at the start and freed at the close, so nothing may hold it past that.
        auto& guard = serverOf(front).m_guard;
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            *context = guard.opened(info ? info->connect_fd : -1, peerOf(connection), viaProxy(front));
        } else {
            guard.closed(static_cast<ConnectionGuard::Connection*>(*context));
            *context = nullptr;
        }
    }

    static void* uri(void*, const char* target, MHD_Connection*)
    {
        // The library calls this before handle() and passes the returned pointer on as the
        // request's context. The target is taken here because the URL that handle() gets has the
        // query removed, and the query holds the route.
        auto request = new HttpServer::Request;
        request->target = target ? target : "";
        return request;
    }

    static void completed(void* front, MHD_Connection* connection, void** context, MHD_RequestTerminationCode)
    {
        delete static_cast<HttpServer::Request*>(*context);
        *context = nullptr;
        // The connection may stay open for another request, so its header deadline starts anew
        // here, through the record that outlives the deleted request.
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        if (info)
            serverOf(front).m_guard.awaitHeader(static_cast<ConnectionGuard::Connection*>(info->socket_context));
    }

    static MHD_Result queue(HttpServer& server, HttpServer::Request& request, const Reply& reply, bool close)
    {
        // The library copies the body, as the Reply may be a temporary that is gone before the
        // bytes are sent.
        MHD_Response* response = MHD_create_response_from_buffer(
            reply.body.size(), const_cast<char*>(reply.body.data()), MHD_RESPMEM_MUST_COPY);
        if (!response)
            return MHD_NO;
        MHD_add_response_header(response, "Content-Type", reply.contentType.c_str());
        for (const auto& [name, value] : reply.headers)
            MHD_add_response_header(response, name.c_str(), value.c_str());
        if (reply.status == 401)
            MHD_add_response_header(response, "WWW-Authenticate", "Bearer");
        if (reply.status == 429)
            MHD_add_response_header(response, "Retry-After", "60");
        if (reply.status == 503)
            MHD_add_response_header(response, "Retry-After", "5");
        // While draining, kept-alive connections end with their next answer instead of staying
        // open until the daemon stops.
        if (close || server.m_draining)
            MHD_add_response_header(response, "Connection", "close");
        // Queueing takes a reference of its own, so ours is dropped right after, also when
        // queueing failed.
        MHD_Result queued = MHD_queue_response(request.connection, static_cast<unsigned>(reply.status), response);
        MHD_destroy_response(response);
        server.m_guard.answering(request.guarded);
        server.logRequest(request, reply.status, reply.body.size());
        return queued;
    }

    // The library calls this several times for one request: first with the headers, then for each
    // piece of body, then with no data once the body is complete, and again after a suspended
    // connection is resumed. headerSeen, *uploadSize and reply tell these calls apart, in that
    // order.
    static MHD_Result handle(void* front, MHD_Connection* connection, const char*, const char* method, const char*,
                             const char* upload, size_t* uploadSize, void** context)
    {
        auto& server = serverOf(front);
        auto* request = static_cast<HttpServer::Request*>(*context);
        if (!request) {
            request = new HttpServer::Request;
            *context = request;
        }
        if (!request->headerSeen) {
            request->headerSeen = true;
            request->connection = connection;
            const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
            request->guarded = info ? static_cast<ConnectionGuard::Connection*>(info->socket_context) : nullptr;
            request->method = method ? method : "";
            request->authorization = headerOf(connection, "Authorization");
            request->client = clientOf(front, connection);
            if (server.m_guard.overLimit(request->guarded))
                return queue(server, *request, Reply {503, "server-busy"}, true);
            std::string length = headerOf(connection, "Content-Length");
            if (!length.empty()) {
                char* end = nullptr;
                // A number too large for the type comes back as the largest value and is refused
                // like other large ones. Text that is not a number passes here, and the count kept
                // during the upload still holds the body to the limit.
                unsigned long long declared = std::strtoull(length.c_str(), &end, 10);
                if (end && *end == '\0' && declared > server.m_options.maxBodyBytes)
                    return queue(server, *request, Reply {413, "too-large"}, true);
            }
            server.m_guard.awaitBody(request->guarded);
            return MHD_YES;
        }
        if (*uploadSize > 0) {
            // With a limit of 100, 90 bytes held and 20 arriving make 110, refused before they are
            // copied.
            if (request->body.size() + *uploadSize > server.m_options.maxBodyBytes) {
                server.refuseOversizeUpload(*request);
                return MHD_NO;
            }
            // Setting the size to 0 afterwards reports the piece as consumed; the library would
            // offer the bytes again otherwise.
            request->body.append(upload, *uploadSize);
            *uploadSize = 0;
            return MHD_YES;
        }
        if (request->reply)
            return queue(server, *request, *request->reply, false);
        // The front page, the game's files (--web) and unknown addresses need no store:
        // answered at once.
        if ((request->method == "GET" || request->method == "HEAD") && !routeOf(request->target)) {
            server.m_guard.working(request->guarded);
            if (!server.m_options.webFolder.empty())
                return queue(server, *request,
                             webFile(server.m_options.webFolder, request->target, headerOf(connection, "Range")),
                             false);
            return queue(server, *request,
                         server.dispatch(request->method, request->target, request->body, request->authorization,
                                         request->client),
                         false);
        }
        // From here a lane does the work. The library does not call handle() for a suspended
        // connection, so the next call finds the reply set.
        server.process(request);
        return MHD_YES;
    }

    // The library's own messages (mostly connections that ended badly) are capped, so
    // that a client making bad connections cannot flood the log.
    static void log(void* front, const char* format, va_list arguments)
    {
        auto& server = serverOf(front);
        if (!server.m_log || !server.m_libraryMessages.allow("http"))
            return;
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        std::string line = std::string("novel-server: http: ") + text;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        server.m_log(line);
    }
};

void HttpServer::logRequest(const Request& request, int status, std::size_t bytes)
{
    if (!m_log)
        return;
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - request.start).count();
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.1fms", ms);
    m_log(utcNow() + " " + request.client + " " + (request.method.empty() ? "-" : request.method) + " " +
          routeForLog(request.target) + " " + std::to_string(status) + " " + std::to_string(bytes) + " " + duration);
}

// A body past the limit that came without a length (chunked) shows itself only while
// it arrives. The library takes no answer in the middle of a body, so the refusal goes
// onto the socket directly and the connection ends there: nothing more is read. Over TLS
// the answer would need the session's keys, and the connection simply ends.
void HttpServer::refuseOversizeUpload(Request& request)
{
    static constexpr std::string_view kAnswer = "HTTP/1.1 413 Payload Too Large\r\n"
                                                "Content-Type: text/plain; charset=utf-8\r\n"
                                                "Content-Length: 9\r\n"
                                                "Connection: close\r\n\r\n"
                                                "too-large";
    const MHD_ConnectionInfo* info = MHD_get_connection_info(request.connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    // MSG_DONTWAIT keeps a full socket from blocking the network thread, and MSG_NOSIGNAL turns a
    // client already gone into an error rather than SIGPIPE. The caller then returns MHD_NO, which
    // makes the library drop the connection.
    if (info && !usesTls()) {
        ::send(info->connect_fd, kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::shutdown(info->connect_fd, SHUT_WR);
    }
    logRequest(request, 413, 9);
}

void HttpServer::process(Request* request)
{
    m_guard.working(request->guarded);
    {
        // The set records which requests still wait for an answer: finish() removes a request, and
        // shutDown() waits for the set to empty, then answers what is left.
        std::lock_guard lock(m_suspendedMutex);
        m_suspended.insert(request);
    }
    // Suspended before the job is submitted, since a quick worker could otherwise resume a
    // connection that is not suspended yet.
    MHD_suspend_connection(request->connection);
    // Logins take turns per client, the cheapest first, so a flood from some clients
    // cannot starve another.
    bool hashing = needsHashing(request->method, request->target);
    WorkLane& lane = hashing ? m_accounts : m_work;
    // Used twice: the job carries a copy as its second callback, and it is called directly when
    // submit() returns false. A hashing request is charged to its client even when it is turned
    // away.
    auto busy = [this, request, hashing] {
        if (hashing)
            m_service.chargeHashing(request->client);
        finish(request, Reply {503, "server-busy"});
    };
    WorkLane::Job job {
        [this, request] {
            finish(request,
                   dispatch(request->method, request->target, request->body, request->authorization, request->client));
        },
        busy};
    // Reads of one address take turns and run a few at a time; saves share one queue,
    // where a burst of one player's saves commits together.
    bool read = request->method == "GET" || request->method == "HEAD";
    bool queued = false;
    if (hashing)
        queued = lane.submit(std::move(job), addressBucket(request->client), m_service.hashingCost(request->client));
    else if (read)
        queued = lane.submit(std::move(job), "read " + addressBucket(request->client));
    else
        queued = lane.submit(std::move(job));
    if (!queued)
        busy();
}

// Hands the answer back to the network thread; the request stays alive while its
// connection is suspended, so this runs at most once per request.
void HttpServer::finish(Request* request, Reply reply)
{
    {
        // Erasing is the claim: a worker and shutDown() may both bring an answer, the first to
        // erase gives it, and the other returns without touching the request, which may be deleted
        // by then.
        std::lock_guard lock(m_suspendedMutex);
        if (!m_suspended.erase(request))
            return;
    }
    // Outside the lock: the library takes locks of its own here. The daemon outlives
    // this call, since shutDown joins the lanes before it stops the daemon.
    request->reply = std::move(reply);
    // Last step: once resumed, the network thread may send the reply and delete the request, so
    // nothing may use it after this.
    MHD_resume_connection(request->connection);
}

namespace {

struct Listening {
    int socket = -1;
    int family = AF_INET;
    int port = 0;
    std::string error;
};

Listening listenOn(const ListenAddress& address)
{
    Listening result;
    const std::string where = address.host + ":" + std::to_string(address.port);
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string port = std::to_string(address.port);
    if (getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
        result.error = "cannot listen on " + where + " (unknown address)";
        return result;
    }
    // The first address found is the one used; its family goes back to the caller, since
    // startDaemon() must tell the library about IPv6.
    result.family = found->ai_family;
    int listening = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
    int yes = 1;
    // SO_REUSEADDR lets a restarted server bind while connections of the previous one linger in
    // TIME_WAIT. The chain stops at the first step that fails.
    bool bound = listening >= 0 && setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
        ::bind(listening, found->ai_addr, found->ai_addrlen) == 0 && ::listen(listening, 1024) == 0;
    freeaddrinfo(found);
    if (!bound) {
        std::string reason = std::strerror(errno);
        if (listening >= 0)
            ::close(listening);
        result.error = "cannot listen on " + where + " (" + reason + ")";
        return result;
    }
    sockaddr_storage local {};
    socklen_t localSize = sizeof local;
    // Asks for the port really bound, which differs from the requested one when that was 0. IPv4
    // and IPv6 keep it in different structures, in network byte order.
    getsockname(listening, reinterpret_cast<sockaddr*>(&local), &localSize);
    result.port = ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&local)->sin6_port
                                                    : reinterpret_cast<sockaddr_in*>(&local)->sin_port);
    result.socket = listening;
    return result;
}

} // namespace

std::optional<std::string> HttpServer::startDaemon(int listening, int family, Front& front, bool tls,
                                                   MHD_Daemon*& daemon)
{
    // Without a setting there is one thread per core, kept between 1 and 16: 32 cores give 16, an
    // unknown count of 0 gives 1. A configured number is taken as it is.
    unsigned networkThreads = m_options.networkThreads > 0 ? static_cast<unsigned>(m_options.networkThreads)
                                                           : std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
    if (family == AF_INET6)
        flags |= MHD_USE_IPv6;
    if (tls)
        flags |= MHD_USE_TLS;
    // At 2000 connections the library's cap is 2128 for this daemon, while the guard counts both
    // daemons together. A header timeout of 10000 ms gives 10 idle seconds; 500 ms would round
    // down to 0, which the library takes as no timeout, so at least 1 is used.
    const ConnectionLimits& limits = m_guard.limits();
    // The library's own cap is the last line: the guard answers 503 well before it.
    unsigned hardCap = static_cast<unsigned>(limits.maxConnections) + 128;
    // Idle sockets are let go after this even between the guard's deadlines.
    unsigned idleSeconds = static_cast<unsigned>(
        std::max<long long>(1, std::chrono::duration_cast<std::chrono::seconds>(limits.headerTimeout).count()));

    std::vector<MHD_OptionItem> options = {
        {MHD_OPTION_EXTERNAL_LOGGER, reinterpret_cast<intptr_t>(&HttpCallbacks::log), &front},
        {MHD_OPTION_LISTEN_SOCKET, listening, nullptr},
        {MHD_OPTION_THREAD_POOL_SIZE, networkThreads > 1 ? networkThreads : 0, nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, hardCap, nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, idleSeconds, nullptr},
        // Bounds a request header; past it the library answers 431 by itself.
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, 32 * 1024, nullptr},
        {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&HttpCallbacks::connection), &front},
        {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&HttpCallbacks::completed), &front},
        {MHD_OPTION_URI_LOG_CALLBACK, reinterpret_cast<intptr_t>(&HttpCallbacks::uri), &front},
    };
    if (tls) {
        options.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, m_tlsKey.data()});
        options.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, m_tlsCert.data()});
    }
    options.push_back({MHD_OPTION_END, 0, nullptr});
    // Drops entry 2, the thread pool size: with one thread there is no pool, and the daemon's own
    // polling thread serves. The index is the position in the list above, so it has to follow when
    // entries are added before it.
    if (networkThreads <= 1)
        options.erase(options.begin() + 2);

    // The port is 0 because the socket from listenOn() is passed as an option. The same Front goes
    // to each callback, so it must outlive the daemon; bind() passes members of the server.
    daemon = MHD_start_daemon(flags, 0, &HttpCallbacks::accept, &front, &HttpCallbacks::handle, &front,
                              MHD_OPTION_ARRAY, options.data(), MHD_OPTION_END);
    if (!daemon) {
        if (tls)
            return "cannot load the TLS certificate " + m_options.tlsCertFile + " or key " + m_options.tlsKeyFile;
        return std::string("cannot serve on the socket it listens on");
    }
    // Headers and body leave in separate writes; without this each answer would wait
    // for the client's delayed acknowledgement.
    int noDelay = 1;
    setsockopt(listening, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    return std::nullopt;
}

engine::Result<void, engine::Error> HttpServer::bind()
{
    const auto failed = [](std::string what) { return engine::fail(engine::Error {std::move(what), ""}); };
    if (m_daemon)
        return {};
    // The files are read before a socket is opened, so a wrong path fails without having taken the
    // port.
    if (usesTls()) {
        auto cert = readWholeFile(m_options.tlsCertFile);
        auto key = readWholeFile(m_options.tlsKeyFile);
        if (!cert || !key)
            return failed("cannot load the TLS certificate " + m_options.tlsCertFile + " or key " +
                          m_options.tlsKeyFile);
        m_tlsCert = std::move(*cert);
        m_tlsKey = std::move(*key);
    } else if (!m_options.tlsCertFile.empty() || !m_options.tlsKeyFile.empty()) {
        return failed("--tls-cert and --tls-key go together");
    }

    Listening direct = listenOn(m_options.listen);
    if (direct.socket < 0)
        return failed(direct.error);
    // Stored at once, so that the destructor closes the socket when a later step fails.
    m_listenSocket = direct.socket;
    m_port = direct.port;
    Listening proxy;
    if (m_options.proxyListen) {
        proxy = listenOn(*m_options.proxyListen);
        if (proxy.socket < 0)
            return failed(proxy.error);
        m_proxySocket = proxy.socket;
        m_proxyPort = proxy.port;
    }
    if (auto failure = startDaemon(m_listenSocket, direct.family, m_directFront, usesTls(), m_daemon))
        return failed(*failure);
    // The proxy terminates TLS; it speaks plain HTTP to the service on its own host.
    if (m_proxySocket >= 0) {
        if (auto failure = startDaemon(m_proxySocket, proxy.family, m_proxyFront, false, m_proxyDaemon))
            return failed(*failure);
    }
    m_guard.startWatchdog();
    return {};
}

void HttpServer::run()
{
    if (!m_daemon)
        return;
    {
        std::lock_guard lock(m_runMutex);
        // A stop() that came before run() is remembered, and the lanes are then not started at
        // all.
        if (m_stopRequested)
            return;
        m_running = true;
    }
    m_work.start();
    m_accounts.start();
    std::unique_lock lock(m_runMutex);
    m_runChanged.wait(lock, [this] { return m_stopRequested; });
    // shutDown() may last the whole drain time, and holding the lock would block isRunning() and
    // stop() that long.
    lock.unlock();
    shutDown();
    lock.lock();
    m_running = false;
    m_runChanged.notify_all();
}

bool HttpServer::isRunning() const
{
    std::lock_guard lock(m_runMutex);
    return m_running;
}

void HttpServer::stop()
{
    std::lock_guard lock(m_runMutex);
    // Sets the flag and wakes run(); the draining is done on run()'s thread, so this returns
    // without waiting for it.
    m_stopRequested = true;
    m_runChanged.notify_all();
}

// New connections are refused at once; requests still being sent are cut; answers in
// flight get the drain time. Whatever is still queued then is answered 503 (the library
// must see every suspended connection resumed before it stops).
void HttpServer::shutDown()
{
    // Null until bind() has started a daemon and again after a completed shutdown, so the
    // destructor's call after run() does nothing.
    if (!m_daemon)
        return;
    // Set before anything else, so that queue() adds "Connection: close" to the answers sent from
    // now on.
    m_draining = true;
    // Both sockets stop listening first, so a proxy in front sends new requests to
    // another instance (a refused connection is retried for any request) while this
    // one drains.
    for (auto [daemon, socket] : {std::pair {m_daemon, &m_listenSocket}, std::pair {m_proxyDaemon, &m_proxySocket}}) {
        if (!daemon)
            continue;
        // Quiescing hands the listening socket back: the library accepts no more on it but keeps
        // the open connections. Closing it is then up to this code, and -1 keeps the destructor
        // from closing a number that may belong to another file by then.
        MHD_socket listening = MHD_quiesce_daemon(daemon);
        if (listening != MHD_INVALID_SOCKET && listening == *socket) {
            ::close(*socket);
            *socket = -1;
        }
    }
    m_guard.cutIdle();
    auto deadline = std::chrono::steady_clock::now() + m_options.drainTimeout;
    auto inFlight = [this] {
        std::lock_guard lock(m_suspendedMutex);
        return !m_suspended.empty();
    };
    while (inFlight() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The lanes stop before the leftovers are answered, so no job is still running on a request
    // that finish() lets go.
    m_work.stop();
    m_accounts.stop();
    std::vector<Request*> left;
    {
        std::lock_guard lock(m_suspendedMutex);
        // Copied because finish() takes the same mutex and erases from the set; calling it while
        // walking the set under the lock would deadlock.
        left.assign(m_suspended.begin(), m_suspended.end());
    }
    for (Request* request : left)
        finish(request, Reply {503, "server-busy"});
    // A moment for the last answers to leave before every socket closes.
    auto written = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (m_guard.openConnections() > 0 && std::chrono::steady_clock::now() < written)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    m_guard.stopWatchdog();
    // Stopping a daemon closes its remaining connections and calls connection() for each, so the
    // guard is still used here although its watchdog has ended.
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
    if (m_proxyDaemon)
        MHD_stop_daemon(m_proxyDaemon);
    m_proxyDaemon = nullptr;
}

} // namespace novel::server
