/*
 * Builds a whole service in layers inside this process: temporary folder, store, hasher, outbox,
 * account service, then an HTTP server running on a thread of its own. m_http doubles as the
 * started flag: start() returns at once when it is set, stop() when it is not, and both ports read
 * 0 without it. Teardown goes the other way, server first and folder last.
 */
#include "test_server.h"

#include "http_server.h"

#include <sodium.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace novel::server {

TestServer::TestServer(TestServerOptions options) : m_options(std::move(options)) {}

TestServer::~TestServer()
{
    // The server has to end before the service it calls, and the service before the store it was
    // built on. The folder goes last because the default database file lies in it.
    stop();
    m_service.reset();
    m_store.reset();
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

bool TestServer::start()
{
    if (m_http)
        return true;
    if (sodium_init() < 0) {
        m_error = "libsodium could not start";
        return false;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "novel-server-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so pattern holds the real folder name
    // afterwards.
    if (!mkdtemp(pattern.data())) {
        m_error = "cannot create a temporary folder";
        return false;
    }
    m_folder = pattern;
    m_outboxFolder = m_folder / "outbox";
    std::string database =
        m_options.database.empty() ? "sqlite:" + (m_folder / "accounts.db").string() : m_options.database;
    auto opened = openStore(database, 8, m_options.durableSaves);
    if (!opened) {
        m_error = opened.error().describe();
        return false;
    }
    m_store = std::move(opened).value();
    constexpr int kHashLanes = 4;
    m_hasher = std::make_unique<PasswordHasher>(HashCost::minimum(), kHashLanes);
    m_outbox = std::make_unique<MailOutbox>(m_outboxFolder);
    auto logLine = [this](std::string_view line) { log(line); };
    m_service = std::make_unique<AccountService>(*m_store, *m_hasher, *m_outbox, m_options.settings, logLine);

    HttpOptions http;
    // Port 0 lets the system pick a free one, so baseUrl() gives a usable address only after
    // bind().
    http.listen = {"127.0.0.1", 0};
    http.threads = m_options.threads;
    // One account thread per hash lane, as the program runs them, so that a queued
    // login is hashed as soon as a thread takes it.
    http.accountThreads = kHashLanes;
    http.limits = m_options.limits;
    if (m_options.proxySocket)
        http.proxyListen = ListenAddress {"127.0.0.1", 0};
    m_http = std::make_unique<HttpServer>(*m_service, http, logLine);
    if (auto bound = m_http->bind(); !bound) {
        m_error = bound.error().describe();
        m_http.reset();
        return false;
    }
    // Needs the bound port, and comes before the serving thread starts, so the first request
    // already finds the address set. A URL chosen by the caller stays.
    if (m_options.settings.publicUrl == ServiceSettings {}.publicUrl)
        m_service->setPublicUrl(baseUrl());
    m_thread = std::thread([this] { m_http->run(); });
    // stop() only works once the server listens, so start() returns after that.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!m_http->isRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void TestServer::stop()
{
    if (!m_http)
        return;
    // The thread is inside m_http->run(), so it has to be joined before the object is destroyed.
    m_http->stop();
    if (m_thread.joinable())
        m_thread.join();
    m_http.reset();
}

int TestServer::port() const { return m_http ? m_http->port() : 0; }

int TestServer::proxyPort() const { return m_http ? m_http->proxyPort() : 0; }

std::string TestServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port()); }

std::vector<std::string> TestServer::logLines() const
{
    std::lock_guard lock(m_logMutex);
    return m_log;
}

void TestServer::log(std::string_view line)
{
    // Lines can come from the server's threads while a test calls logLines(), which copies the
    // list under the same lock.
    std::lock_guard lock(m_logMutex);
    if (m_options.keepLog)
        m_log.emplace_back(line);
    if (m_options.echoLog)
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

} // namespace novel::server
