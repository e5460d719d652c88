// novel-server: the account and cloud-save service of the game.
//   novel-server --listen 127.0.0.1:8080 --db sqlite:FILE|postgresql://... [--outbox DIR]
//                [--tls-cert FILE --tls-key FILE] [--public-url URL] ...
// Logs one line per request on stderr; stops cleanly on SIGTERM or SIGINT.
#include "http_server.h"

#include <CLI/CLI.hpp>
#include <sodium.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace {

// An empty variable counts as unset, so the search moves on to the next choice. With
// HOME=/home/ada and no XDG_DATA_HOME the result is /home/ada/.local/share/novel-server; with
// neither set it is a folder relative to the working directory. Nothing is created here.
std::string defaultDataFolder()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/novel-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/novel-server";
    return "novel-server-data";
}

// Guards stderr for logLine, which run hands to both the service and the server as their log
// callback.
std::mutex g_logMutex;

// Text, line break and flush are three separate stdio calls, so the lock spans them all; without
// it the lines of two threads could run into each other. The size goes to fwrite because a
// string_view need not end in a zero byte.
void logLine(std::string_view line)
{
    std::lock_guard lock(g_logMutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Every connection is a descriptor; the usual soft limit of 1024 would cap the front
// below its own connection cap.
void allowOpenFiles(rlim_t wanted)
{
    rlimit limit {};
    // The limit is only ever raised: one that is already high enough, or cannot be read, stays as
    // it is.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted)
        return;
    // The soft limit cannot go above the hard one: with 10256 wanted and a hard limit of 4096,
    // 4096 is set. A refusal by setrlimit goes unreported and the service runs on with the limit
    // it had.
    limit.rlim_cur = std::min(wanted, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
}

// Exit status: 0 after a clean stop, 1 when the service cannot run, 2 for bad usage.
int fail(const std::string& message, int status = 1)
{
    logLine("novel-server: " + message);
    return status;
}

// Shared by the parser's refusals and by the checks run makes after parsing, so both kinds of bad
// usage end with the same status.
constexpr int kBadUsage = 2;

using namespace novel::server;

// The initializers are the defaults of the command line: addOptions binds these fields and shows
// their current values in the help text, so changing one here changes the help as well.
struct ServerOptions {
    std::string listenText = "127.0.0.1:8080";
    std::string database = "sqlite:" + defaultDataFolder() + "/accounts.db";
    std::string outboxFolder;
    std::string tlsCert;
    std::string tlsKey;
    std::string publicUrl;
    // Filled only so that run can refuse the option with a hint at its replacement.
    std::string trustedProxy;
    std::string proxyListenText;
    std::string webFolder;
    ServiceSettings settings;
    int threads = 16;
    ConnectionLimits limits;
    int connections = 8;
    // Zero stands for "not given" in both hash fields; hashCostFor tunes the cost to the machine
    // when both are zero.
    unsigned hashMemoryMiB = 0;
    unsigned hashIterations = 0;
    bool fastSaves = false;
    // Seconds as typed, fractions allowed; completeOptions turns both timeouts into the
    // milliseconds held in limits.
    double headerSeconds = 10;
    double bodySeconds = 15;
};

// CLI11 keeps references to the fields of `o` and writes to them during parse, so `o` must outlive
// the parsing. The range and file checks run there too, which is why later code can count on, say,
// at least one thread.
void addOptions(CLI::App& app, ServerOptions& o)
{
    app.add_option("--listen", o.listenText, "HOST:PORT to listen on")->capture_default_str();
    app.add_option("--db", o.database, "sqlite:FILE or postgresql://USER@HOST:PORT/DB")->capture_default_str();
    app.add_option("--outbox", o.outboxFolder,
                   "folder for outgoing mail (.eml files); default: beside the SQLite file");
    app.add_option("--web", o.webFolder, "the browser build's folder (build-web/), served beside the API")
        ->check(CLI::ExistingDirectory);
    app.add_option("--tls-cert", o.tlsCert, "PEM certificate chain: serve HTTPS")->check(CLI::ExistingFile);
    app.add_option("--tls-key", o.tlsKey, "PEM private key of the certificate")->check(CLI::ExistingFile);
    app.add_option("--public-url", o.publicUrl, "the address players reach, for links in mails");
    app.add_option("--mail-from", o.settings.mailFrom, "sender of outgoing mail")->capture_default_str();
    app.add_option("--proxy-listen", o.proxyListenText,
                   "HOST:PORT of a plain-HTTP socket reserved for a TLS proxy in front: only requests on it name "
                   "their client in X-Forwarded-For (needs --public-url)");
    // The empty group hides the option from the help text, yet it is still parsed, so an old
    // command line gets the explanation in run instead of an "unknown option" error.
    app.add_option("--trusted-proxy", o.trustedProxy, "replaced by --proxy-listen")->group("");
    app.add_option("--threads", o.threads, "threads that run saves and fetches")
        ->capture_default_str()
        ->check(CLI::Range(1, 1024));
    app.add_option("--max-connections", o.limits.maxConnections, "open connections in all; past them: 503")
        ->capture_default_str()
        ->check(CLI::Range(16, 1000000));
    app.add_option("--max-per-client", o.limits.maxPerClient,
                   "open connections per client address (an IPv6 /64); past them: 503")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000000));
    app.add_option("--db-connections", o.connections, "database connections")
        ->capture_default_str()
        ->check(CLI::Range(1, 256));
    app.add_option("--login-limit", o.settings.loginAttemptsPerName,
                   "login attempts a minute per user name and per address (0: off)")
        ->capture_default_str()
        ->check(CLI::Range(0, 100000));
    // No range check here: a smaller value passes the parser and is raised by the PasswordHasher
    // constructor.
    app.add_option("--hash-memory", o.hashMemoryMiB, "Argon2id memory in MiB (at least 19; default: tuned to 100 ms)");
    app.add_option("--hash-iterations", o.hashIterations, "Argon2id iterations (at least 2; default: tuned)");
    app.add_flag("--fast-saves", o.fastSaves,
                 "answer saves before they reach the disk: faster, but a crash of the machine may lose the last second "
                 "of saves");
    // The delimiter lets one argument carry several ids: "3,7" gives two entries.
    app.add_option("--games", o.settings.hostedGames, "game ids whose progress is kept")
        ->capture_default_str()
        ->delimiter(',');
    app.add_option("--max-keys-per-account", o.settings.maxKeysPerAccount, "saved keys of one account over all games")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000000));
    // The bounds are spelled as 64-bit numbers because 1 << 40, one TiB, does not fit a 32-bit
    // int.
    app.add_option("--max-bytes-per-account", o.settings.maxBytesPerAccount, "bytes of keys and values of one account")
        ->capture_default_str()
        ->check(CLI::Range(std::int64_t {1024}, std::int64_t {1} << 40));
    app.add_option("--header-timeout", o.headerSeconds, "seconds a client has for a whole request header")
        ->capture_default_str()
        ->check(CLI::Range(0.1, 3600.0));
    app.add_option("--body-timeout", o.bodySeconds, "seconds a client has for a whole request body")
        ->capture_default_str()
        ->check(CLI::Range(0.1, 3600.0));
}

// What the options imply beyond their own values.
void completeOptions(ServerOptions& o)
{
    // The cast drops anything below a millisecond: 2.5 seconds become 2500 ms. The option's lower
    // bound of 0.1 keeps the result at 100 ms or more, so a timeout never turns into zero.
    o.limits.headerTimeout = std::chrono::milliseconds(static_cast<long long>(o.headerSeconds * 1000));
    o.limits.bodyTimeout = std::chrono::milliseconds(static_cast<long long>(o.bodySeconds * 1000));
    // One option drives both limits, so --login-limit 0 switches off the one per address together
    // with the one per name.
    o.settings.attemptsPerAddress = o.settings.loginAttemptsPerName;
    if (o.outboxFolder.empty()) {
        std::filesystem::path folder = "outbox";
        // Cuts the seven characters of "sqlite:" and takes the folder of the file:
        // sqlite:/srv/novel/accounts.db leads to /srv/novel/outbox. For PostgreSQL the outbox is a
        // folder in the working directory.
        if (o.database.starts_with("sqlite:"))
            folder = std::filesystem::path(o.database.substr(7)).parent_path() / "outbox";
        o.outboxFolder = folder.string();
    }
}

// Signals are taken by one thread that stops the server; every other thread has them
// blocked.
sigset_t blockStopSignals()
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // A new thread inherits the mask of the thread that starts it, so this must run before the
    // first thread exists. A thread with SIGTERM unblocked could receive it and end the process at
    // once, without the clean stop.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then fails with an error code instead of
    // killing the process.
    std::signal(SIGPIPE, SIG_IGN);
    return stopSignals;
}

HashCost hashCostFor(const ServerOptions& o)
{
    // Tuning happens only when neither value is given. One value alone leaves the other at the
    // minimum: --hash-memory 64 means 64 MiB and 2 iterations.
    if (o.hashMemoryMiB == 0 && o.hashIterations == 0)
        return PasswordHasher::calibrate(std::chrono::milliseconds(100));
    HashCost cost = HashCost::minimum();
    // Widened before the multiplication: 4096 MiB are 4294967296 bytes, one more than a 32-bit
    // unsigned can hold.
    if (o.hashMemoryMiB)
        cost.memoryBytes = std::size_t {o.hashMemoryMiB} * 1024 * 1024;
    if (o.hashIterations)
        cost.iterations = o.hashIterations;
    return cost;
}

HttpOptions httpOptionsFor(const ServerOptions& o, const ListenAddress& listen,
                           const std::optional<ListenAddress>& proxyListen)
{
    HttpOptions http;
    http.listen = listen;
    http.tlsCertFile = o.tlsCert;
    http.tlsKeyFile = o.tlsKey;
    http.threads = o.threads;
    http.proxyListen = proxyListen;
    http.webFolder = o.webFolder;
    http.limits = o.limits;
    return http;
}

// "scheme://host" of the listening address, an IPv6 host in brackets.
std::string listenOrigin(const ServerOptions& o, const ListenAddress& listen)
{
    // The certificate alone decides the scheme, since run has already refused a certificate
    // without a key. The port is left off because it may be known only after bind.
    std::string scheme = o.tlsCert.empty() ? "http://" : "https://";
    std::string host = listen.host.find(':') != std::string::npos ? "[" + listen.host + "]" : listen.host;
    return scheme + host;
}

// Serves until SIGTERM or SIGINT.
void serveUntilStopped(HttpServer& server, const sigset_t& stopSignals)
{
    // Tells the waiting thread that run() returned on its own, so it ends without a signal.
    std::atomic<bool> finished {false};
    std::thread stopper([&] {
        timespec tick {0, 200 * 1000 * 1000};
        // sigtimedwait gives -1 when the tick runs out and the signal's number when one arrives.
        // The empty loop therefore looks at the flag about every 200 ms, which is also roughly the
        // longest the join below has to wait.
        while (!finished && sigtimedwait(&stopSignals, nullptr, &tick) < 0) {
        }
        if (finished)
            return;
        logLine("novel-server: stopping");
        server.stop();
    });
    server.run();
    // Must come before the join, or the thread would go on waiting for a signal that may never
    // arrive.
    finished = true;
    stopper.join();
}

// Bad usage is sorted out before anything is opened. After that the order is fixed: signals are
// blocked before threads start, libsodium is ready before the hasher, and the socket is bound
// before the address is announced. Locals die in reverse order, so the server goes before the
// service and the store goes last.
int run(int argc, char** argv)
{
    // Whatever the caller's umask, nothing the service writes is for other users' eyes.
    ::umask(0077);
    ServerOptions o;
    CLI::App app {"novel-server: accounts and cloud saves for the game\n"
                  "Exit status: 0 after a clean stop, 1 the service cannot run, 2 bad usage."};
    app.set_version_flag("--version", std::string("novel-server ") + NOVEL_VERSION);
    addOptions(app, o);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help and --version as exceptions too; app.exit prints their text and
        // returns 0. Its various error codes all become the one status for bad usage.
        return app.exit(e) == 0 ? 0 : kBadUsage;
    }
    completeOptions(o);

    auto listen = parseListenAddress(o.listenText);
    if (!listen)
        return fail("--listen wants HOST:PORT, not \"" + o.listenText + "\"", kBadUsage);
    if (o.tlsCert.empty() != o.tlsKey.empty())
        return fail("--tls-cert and --tls-key go together", kBadUsage);
    // Any local process could connect to a socket trusted by its peer's address and name
    // whatever client it likes; the proxy gets a socket of its own instead.
    if (!o.trustedProxy.empty())
        return fail("--trusted-proxy is replaced by --proxy-listen HOST:PORT: X-Forwarded-For is believed only on "
                    "the socket reserved for the proxy; point the proxy at that address",
                    kBadUsage);
    std::optional<ListenAddress> proxyListen;
    if (!o.proxyListenText.empty()) {
        proxyListen = parseListenAddress(o.proxyListenText);
        if (!proxyListen)
            return fail("--proxy-listen wants HOST:PORT, not \"" + o.proxyListenText + "\"", kBadUsage);
        // Behind a proxy the address this service listens on is not the one players reach;
        // a reset mail must never link to it.
        if (o.publicUrl.empty())
            return fail("--proxy-listen needs --public-url, the address players reach through the proxy (e.g. "
                        "https://accounts.example.org), for the links in reset mails",
                        kBadUsage);
    }

    const sigset_t stopSignals = blockStopSignals();
    // A second initialization returns 1, so only a negative value is a failure.
    if (sodium_init() < 0)
        return fail("libsodium could not start");

    // The last argument asks for durable saves, the opposite of --fast-saves.
    auto opened = openStore(o.database, o.connections, !o.fastSaves);
    if (!opened)
        return fail(opened.error().describe());
    std::unique_ptr<Store> store = std::move(opened).value();
    MailOutbox outbox(o.outboxFolder);
    // At most one hash runs per hardware thread. hardware_concurrency may return 0 when the number
    // is unknown, hence the floor of one.
    PasswordHasher hasher(hashCostFor(o), static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));

    // The extra 256 leave room for descriptors that are not client connections, such as database
    // connections and listening sockets, which count against the same limit.
    allowOpenFiles(static_cast<rlim_t>(o.limits.maxConnections) + 256);
    const std::string origin = listenOrigin(o, *listen);
    o.settings.publicUrl = o.publicUrl.empty() ? origin + ":" + std::to_string(listen->port) : o.publicUrl;
    // Trailing slashes go, so a path that starts with a slash can be appended without doubling it.
    while (o.settings.publicUrl.ends_with('/'))
        o.settings.publicUrl.pop_back();

    AccountService service(*store, hasher, outbox, o.settings, logLine);
    HttpServer server(service, httpOptionsFor(o, *listen, proxyListen), logLine);
    // Binding apart from serving lets a port already in use end the start with status 1, and makes
    // the real port known before the log line is written.
    if (auto bound = server.bind(); !bound)
        return fail(bound.error().describe());
    // Port 0 lets the system choose a port, so the address put together above ended in ":0" and is
    // replaced by the one really bound. A --public-url given by hand stays.
    if (listen->port == 0 && o.publicUrl.empty())
        service.setPublicUrl(origin + ":" + std::to_string(server.port()));

    std::string proxyNote;
    if (proxyListen)
        proxyNote = ", proxy socket http://" +
            (proxyListen->host.find(':') != std::string::npos ? "[" + proxyListen->host + "]" : proxyListen->host) +
            ":" + std::to_string(server.proxyPort());
    // Only a SQLite location is logged in full; a postgresql URL may contain a password, so just
    // the kind is named.
    logLine("novel-server: listening on " + origin + ":" + std::to_string(server.port()) + proxyNote +
            ", public address " + service.settings().publicUrl + ", database " +
            (o.database.starts_with("sqlite:") ? o.database : std::string("postgresql")) + ", outbox " +
            o.outboxFolder + ", password hash " + std::to_string(hasher.cost().memoryBytes / (1024 * 1024)) +
            " MiB x " + std::to_string(hasher.cost().iterations));
    serveUntilStopped(server, stopSignals);
    logLine("novel-server: stopped");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // An exception that escaped every handler ends the service with its message, not an
    // abort.
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        return fail(std::string("stopped by an unexpected error: ") + error.what());
    } catch (...) {
        return fail("stopped by an unexpected error");
    }
}
