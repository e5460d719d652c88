#pragma once
// ConnectionGuard: what one client may hold of the front. It counts open connections in
// total and per client (see addressBucket), marks those past a cap so that they are
// answered 503 and closed, and gives every connection a deadline for its current phase:
// the whole request header, the whole body, taking the answer. When the front is full,
// the cap is shared: a client with fewer connections than the heaviest one still gets
// in, and the heaviest client's oldest connection still sending its request is cut to
// make room. So many slow connections from a few addresses, each under its own cap,
// cannot shut out a client that holds few.
//
// the whole request header, the whole body, taking the answer. A watchdog thread shuts
// down the socket of a connection whose deadline has passed, however slowly it trickles
// bytes; the network layer then sees the socket end and frees the connection itself.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace novel::server {

struct ConnectionLimits {
    int maxConnections = 2000;                       // past this, connections are answered 503
    int maxPerClient = 128;                          // per client address (the game opens one per save at once)
    std::chrono::milliseconds headerTimeout {10000}; // from opening, or from the last answer
    std::chrono::milliseconds bodyTimeout {15000};   // from the end of the header
    std::chrono::milliseconds answerTimeout {10000}; // for the client to take the answer
};

class ConnectionGuard {
public:
    struct Connection;
    using Clock = std::chrono::steady_clock;

    explicit ConnectionGuard(ConnectionLimits limits);
    ~ConnectionGuard();
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;

    const ConnectionLimits& limits() const { return m_limits; }
    // A connection is not even taken when its client or the whole front is far past the
    // caps: answering 503 needs room too, and that room is not the attacker's.
    // A connection `fromProxy` (on the socket reserved for a proxy in front) carries many
    // clients; it counts toward the total only, not per client.
    bool mayAccept(const std::string& address, bool fromProxy = false) const;
    // Counts a new connection; it waits for its header from now on.
    Connection* opened(int socket, const std::string& address, bool fromProxy = false);
    void closed(Connection* connection);
    // Whether the connection came in past a cap and is to be answered 503.
    bool overLimit(const Connection* connection) const;

    void awaitHeader(Connection* connection);
    void awaitBody(Connection* connection);
    void working(Connection* connection); // the service holds it: no deadline
    void answering(Connection* connection);

    std::size_t openConnections() const;
    // Cuts the connections still sending a request (not those being answered).
    void cutIdle();
    // Connections cut to make room for a lighter client, since the start.
    std::size_t evictions() const;

    void startWatchdog();
    void stopWatchdog();

private:
    enum class Phase { Header, Body, Working, Answering };
    void enter(Connection* connection, Phase phase, Clock::time_point deadline);
    void watch();
    void cutExpired(Clock::time_point now, bool everyIdle);
    // Called with the lock held.
    void cut(Connection* connection);
    void release(Connection* connection);
    bool makeRoomFor(const std::string& client);

    ConnectionLimits m_limits;
    mutable std::mutex m_mutex;
    std::unordered_set<Connection*> m_open;
    // Connections that count: open and not yet cut (a cut one lingers until the network
    // layer sees its end, but holds no share of the caps).
    int m_live = 0;
    std::unordered_map<std::string, int> m_perClient;
    std::size_t m_evictions = 0;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_watchdog;
};

} // namespace novel::server
