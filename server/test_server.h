#pragma once
// TestServer: a complete service on a free loopback port, in this process, for tests
// and tools. SQLite in a temporary folder unless a database is given; the cheapest
// allowed password hash cost; reset mails land in outbox(). stop() (or destruction)
// shuts it down and removes the temporary folder.
//
//   novel::server::TestServer server;
//   ASSERT_TRUE(server.start()) << server.error();
//   client.setBaseAddress(server.baseUrl());   // "http://127.0.0.1:<port>"
#include "account_service.h"
#include "connection_guard.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace novel::server {

class HttpServer;

struct TestServerOptions {
    std::string database;     // "sqlite:FILE" or "postgresql://..."; empty: a fresh SQLite file
    ServiceSettings settings; // publicUrl is filled in when left at its default
    bool echoLog = false;     // also print the request log to stderr
    bool keepLog = true;      // keep the lines for logLines() (off for long load runs)
    int threads = 16;
    ConnectionLimits limits;
    // Also listen on a socket reserved for a proxy (proxyPort()), where clients are
    // named by X-Forwarded-For.
    bool proxySocket = false;
    bool durableSaves = true;
};

class TestServer {
public:
    explicit TestServer(TestServerOptions options = {});
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Starts serving; false (with error()) when the store or the socket failed.
    bool start();
    void stop();

    int port() const;
    int proxyPort() const;
    std::string baseUrl() const;
    const std::string& error() const { return m_error; }
    const std::filesystem::path& outbox() const { return m_outboxFolder; }
    Store& store() { return *m_store; }
    std::vector<std::string> logLines() const;

private:
    void log(std::string_view line);

    TestServerOptions m_options;
    std::filesystem::path m_folder;
    std::filesystem::path m_outboxFolder;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<PasswordHasher> m_hasher;
    std::unique_ptr<MailOutbox> m_outbox;
    std::unique_ptr<AccountService> m_service;
    std::unique_ptr<HttpServer> m_http;
    std::thread m_thread;
    std::string m_error;
    mutable std::mutex m_logMutex;
    std::vector<std::string> m_log;
};

} // namespace novel::server
