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

// Takes the first variable that is set and not empty. With only HOME=/srv/game the result is
// /srv/game/.local/share/novel-server; with neither, a folder relative to the working directory.
std::string defaultDataFolder()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/novel-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/novel-server";
    return "novel-server-data";
}

std::mutex g_logMutex;

void logLine(std::string_view line)
{
    // Several threads log through here; the lock keeps a line and its newline together.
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
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted)
        return;
    // An unprivileged process may raise its soft limit only up to the hard one. A failure here is
    // ignored, and the server then runs with the limit it already has.
    limit.rlim_cur = std::min(wanted, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
}

// Exit status: 0 after a clean stop, 1 when the service cannot run, 2 for bad usage.
int fail(const std::string& message, int status = 1)
{
    logLine("novel-server: " + message);
    return status;
}

constexpr int kBadUsage = 2;

} // namespace

int main(int argc, char** argv)
{
    using namespace novel::server;

    std::string listenText = "127.0.0.1:8080";
    std::string database = "sqlite:" + defaultDataFolder() + "/accounts.db";
    // Whatever the caller's umask, nothing the service writes is for other users' eyes.
    ::umask(0077);
    std::string outboxFolder;
    std::string tlsCert;
    std::string tlsKey;
    std::string publicUrl;
    std::string trustedProxy;
    ServiceSettings settings;
    int threads = 16;
    ConnectionLimits limits;
    int connections = 8;
    unsigned hashMemoryMiB = 0;
    unsigned hashIterations = 0;

    CLI::App app {"novel-server: accounts and cloud saves for the game\n"
                  "Exit status: 0 after a clean stop, 1 the service cannot run, 2 bad usage."};
    app.set_version_flag("--version", std::string("novel-server ") + NOVEL_VERSION);
    // capture_default_str copies the variable's present value into the help text, so each default
    // has to be set before its option is added.
    app.add_option("--listen", listenText, "HOST:PORT to listen on")->capture_default_str();
    app.add_option("--db", database, "sqlite:FILE or postgresql://USER@HOST:PORT/DB")->capture_default_str();
    app.add_option("--outbox", outboxFolder, "folder for outgoing mail (.eml files); default: beside the SQLite file");
    // ExistingFile makes a wrong path a usage error during parsing, with status 2, before anything
    // is opened.
    app.add_option("--tls-cert", tlsCert, "PEM certificate chain: serve HTTPS")->check(CLI::ExistingFile);
    app.add_option("--tls-key", tlsKey, "PEM private key of the certificate")->check(CLI::ExistingFile);
    app.add_option("--public-url", publicUrl, "the address players reach, for links in mails");
    app.add_option("--mail-from", settings.mailFrom, "sender of outgoing mail")->capture_default_str();
    app.add_option("--trusted-proxy", trustedProxy, "address of a TLS proxy whose X-Forwarded-For is believed");
    app.add_option("--threads", threads, "threads that run saves and fetches")
        ->capture_default_str()
        ->check(CLI::Range(1, 1024));
    app.add_option("--max-connections", limits.maxConnections, "open connections in all; past them: 503")
        ->capture_default_str()
        ->check(CLI::Range(16, 1000000));
    app.add_option("--max-per-client", limits.maxPerClient,
                   "open connections per client address (an IPv6 /64); past them: 503")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000000));
    app.add_option("--db-connections", connections, "database connections")
        ->capture_default_str()
        ->check(CLI::Range(1, 256));
    app.add_option("--login-limit", settings.loginAttemptsPerName,
                   "login attempts a minute per user name and per address (0: off)")
        ->capture_default_str()
        ->check(CLI::Range(0, 100000));
    app.add_option("--hash-memory", hashMemoryMiB, "Argon2id memory in MiB (at least 19; default: tuned to 100 ms)");
    app.add_option("--hash-iterations", hashIterations, "Argon2id iterations (at least 2; default: tuned)");
    bool fastSaves = false;
    app.add_flag("--fast-saves", fastSaves,
                 "answer saves before they reach the disk: faster, but a crash of the machine may lose the last second "
                 "of saves");
    app.add_option("--games", settings.hostedGames, "game ids whose progress is kept")
        ->capture_default_str()
        ->delimiter(',');
    app.add_option("--max-keys-per-account", settings.maxKeysPerAccount, "saved keys of one account over all games")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000000));
    app.add_option("--max-bytes-per-account", settings.maxBytesPerAccount, "bytes of keys and values of one account")
        ->capture_default_str()
        ->check(CLI::Range(std::int64_t {1024}, std::int64_t {1} << 40));
    double headerSeconds = 10;
    double bodySeconds = 15;
    app.add_option("--header-timeout", headerSeconds, "seconds a client has for a whole request header")
        ->capture_default_str()
        ->check(CLI::Range(0.1, 3600.0));
    app.add_option("--body-timeout", bodySeconds, "seconds a client has for a whole request body")
        ->capture_default_str()
        ->check(CLI::Range(0.1, 3600.0));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also throws for --help and --version. exit() prints the fitting text and returns 0
        // for those two, while its various error codes all become 2.
        return app.exit(e) == 0 ? 0 : kBadUsage;
    }
    // Converted by way of milliseconds so that fractions survive: 0.1, the least the range check
    // allows, becomes 100 ms and not zero.
    limits.headerTimeout = std::chrono::milliseconds(static_cast<long long>(headerSeconds * 1000));
    limits.bodyTimeout = std::chrono::milliseconds(static_cast<long long>(bodySeconds * 1000));
    // One option sets both limits, per name and per address.
    settings.attemptsPerAddress = settings.loginAttemptsPerName;

    auto listen = parseListenAddress(listenText);
    if (!listen)
        return fail("--listen wants HOST:PORT, not \"" + listenText + "\"", kBadUsage);
    if (tlsCert.empty() != tlsKey.empty())
        return fail("--tls-cert and --tls-key go together", kBadUsage);

    // Signals are taken by one thread that stops the server; every other thread has
    // them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // A new thread inherits the mask of the one that creates it, so this has to come before
    // anything that may start threads. sigtimedwait below also needs the signals blocked, or their
    // default action would end the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Without this, writing to a socket whose client has gone could kill the whole process; now
    // the write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);

    // Only a negative result is a failure: sodium_init returns 1 when the library was already set
    // up.
    if (sodium_init() < 0)
        return fail("libsodium could not start");

    if (outboxFolder.empty()) {
        std::filesystem::path folder = "outbox";
        // Seven characters are the length of "sqlite:". For sqlite:/srv/game/accounts.db the mail
        // goes to /srv/game/outbox; for PostgreSQL it goes to "outbox" in the working directory.
        if (database.starts_with("sqlite:"))
            folder = std::filesystem::path(database.substr(7)).parent_path() / "outbox";
        outboxFolder = folder.string();
    }

    std::unique_ptr<Store> store;
    try {
        store = openStore(database, connections, !fastSaves);
    } catch (const StoreError& error) {
        return fail(error.what());
    }
    MailOutbox outbox(outboxFolder);

    HashCost cost = HashCost::minimum();
    // Giving either option turns calibration off for both, and the one left out stays at its
    // minimum. With --hash-memory 64 alone, the cost is 64 MiB at the minimum iteration count.
    if (hashMemoryMiB == 0 && hashIterations == 0) {
        cost = PasswordHasher::calibrate(std::chrono::milliseconds(100));
    } else {
        if (hashMemoryMiB)
            cost.memoryBytes = std::size_t {hashMemoryMiB} * 1024 * 1024;
        if (hashIterations)
            cost.iterations = hashIterations;
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
    PasswordHasher hasher(cost, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));

    HttpOptions http;
    http.listen = *listen;
    http.tlsCertFile = tlsCert;
    http.tlsKeyFile = tlsKey;
    http.threads = threads;
    http.trustedProxy = trustedProxy;
    // All players behind the proxy connect from its one address, so a cap per address would treat
    // them as a single client.
    limits.uncappedAddress = trustedProxy;
    http.limits = limits;
    // The 256 on top leave room for descriptors that are not client connections, such as the
    // database, log and mail files.
    allowOpenFiles(static_cast<rlim_t>(limits.maxConnections) + 256);
    std::string scheme = tlsCert.empty() ? "http://" : "https://";
    std::string host = listen->host.find(':') != std::string::npos ? "[" + listen->host + "]" : listen->host;
    settings.publicUrl = publicUrl.empty() ? scheme + host + ":" + std::to_string(listen->port) : publicUrl;
    while (settings.publicUrl.ends_with('/'))
        settings.publicUrl.pop_back();

    // The service and the server work on the objects declared above. Locals are destroyed in
    // reverse order, so the server goes first and the store outlives both; keep this order of
    // declarations.
    AccountService service(*store, hasher, outbox, settings, logLine);
    HttpServer server(service, http, logLine);
    if (auto failure = server.bind())
        return fail(*failure);
    // With port 0 the URL built above ends in ":0". The real port is known only after bind(), and
    // requests wait until run(), so none is answered with the wrong address.
    if (listen->port == 0 && publicUrl.empty())
        service.setPublicUrl(scheme + host + ":" + std::to_string(server.port()));

    std::atomic<bool> finished {false};
    // Started after the last early return, because destroying a std::thread that was not joined
    // ends the process.
    std::thread stopper([&] {
        timespec tick {0, 200 * 1000 * 1000};
        // sigtimedwait returns the signal's number, or -1 after 200 ms without one. The short tick
        // lets the thread notice finished when run() ends without a signal.
        while (!finished && sigtimedwait(&stopSignals, nullptr, &tick) < 0) {
        }
        if (finished)
            return;
        logLine("novel-server: stopping");
        server.stop();
    });

    logLine("novel-server: listening on " + scheme + host + ":" + std::to_string(server.port()) + ", database " +
            (database.starts_with("sqlite:") ? database : std::string("postgresql")) + ", outbox " + outboxFolder +
            ", password hash " + std::to_string(hasher.cost().memoryBytes / (1024 * 1024)) + " MiB x " +
            std::to_string(hasher.cost().iterations));
    server.run();
    // Set before join(): otherwise the stopper would go on waiting for a signal if run() had ended
    // by itself, and join() would hang.
    finished = true;
    stopper.join();
    logLine("novel-server: stopped");
    return 0;
}
