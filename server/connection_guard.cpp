#include "connection_guard.h"

#include "client_address.h"

#include <sys/socket.h>

#include <algorithm>

namespace novel::server {

namespace {

// Connections past a cap still need a moment to be told so, but not the full header time.
constexpr std::chrono::milliseconds kOverLimitHeaderTimeout {2000};
// Room above the caps for those 503 answers; past it a connection is closed untold.
constexpr int kRefusalRoom = 64;
constexpr int kRefusalRoomPerClient = 16;
constexpr std::chrono::milliseconds kWatchdogTick {100};

} // namespace

struct ConnectionGuard::Connection {
    int socket = -1;
    std::string client;
    bool counted = false;  // counted against its client's cap
    bool released = false; // no longer counted at all
    bool overLimit = false;
    bool cut = false;
    Phase phase = Phase::Header;
    Clock::time_point opened;
    Clock::time_point deadline;
};

ConnectionGuard::ConnectionGuard(ConnectionLimits limits) : m_limits(std::move(limits)) {}

ConnectionGuard::~ConnectionGuard() { stopWatchdog(); }

bool ConnectionGuard::mayAccept(const std::string& address, bool fromProxy) const
{
    std::lock_guard lock(m_mutex);
    bool uncapped = fromProxy;
    int own = 0;
    if (!uncapped) {
        auto it = m_perClient.find(addressBucket(address));
        own = it == m_perClient.end() ? 0 : it->second;
        if (own >= m_limits.maxPerClient + kRefusalRoomPerClient)
            return false;
    }
    if (m_live < m_limits.maxConnections + kRefusalRoom)
        return true;
    // Far past the total cap, only a client lighter than the heaviest gets in (and makes
    // room for itself once it is counted).
    for (const auto& [client, count] : m_perClient)
        if (count > own + 1)
            return true;
    return false;
}

// Counts a connection once; a cut or closed one counts no more.
void ConnectionGuard::release(Connection* connection)
{
    if (connection->released)
        return;
    connection->released = true;
    --m_live;
    if (connection->counted) {
        auto it = m_perClient.find(connection->client);
        if (it != m_perClient.end() && --it->second <= 0)
            m_perClient.erase(it);
    }
}

void ConnectionGuard::cut(Connection* connection)
{
    ::shutdown(connection->socket, SHUT_RDWR);
    connection->cut = true;
    release(connection);
}

// The front is full: cuts the oldest connection still sending its request of the
// heaviest client, when that client holds more than `client` will once counted.
bool ConnectionGuard::makeRoomFor(const std::string& client)
{
    auto own = m_perClient.find(client);
    int after = (own == m_perClient.end() ? 0 : own->second) + 1;
    std::string heaviest;
    int most = after;
    for (const auto& [other, count] : m_perClient) {
        if (count > most) {
            heaviest = other;
            most = count;
        }
    }
    if (heaviest.empty())
        return false;
    Connection* oldest = nullptr;
    for (Connection* connection : m_open) {
        if (connection->released || connection->client != heaviest ||
            (connection->phase != Phase::Header && connection->phase != Phase::Body))
            continue;
        if (!oldest || connection->opened < oldest->opened)
            oldest = connection;
    }
    if (!oldest)
        return false;
    cut(oldest);
    ++m_evictions;
    return true;
}

ConnectionGuard::Connection* ConnectionGuard::opened(int socket, const std::string& address, bool fromProxy)
{
    auto connection = new Connection;
    connection->socket = socket;
    connection->opened = Clock::now();
    std::lock_guard lock(m_mutex);
    bool uncapped = fromProxy;
    if (!uncapped)
        connection->client = addressBucket(address);
    if (m_live >= m_limits.maxConnections && (uncapped || !makeRoomFor(connection->client)))
        connection->overLimit = true;
    if (!uncapped) {
        connection->counted = true;
        int& count = m_perClient[connection->client];
        if (count >= m_limits.maxPerClient)
            connection->overLimit = true;
        ++count;
    }
    ++m_live;
    auto timeout =
        connection->overLimit ? std::min(kOverLimitHeaderTimeout, m_limits.headerTimeout) : m_limits.headerTimeout;
    connection->deadline = connection->opened + timeout;
    m_open.insert(connection);
    return connection;
}

void ConnectionGuard::closed(Connection* connection)
{
    if (!connection)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_open.erase(connection);
        release(connection);
    }
    delete connection;
}

bool ConnectionGuard::overLimit(const Connection* connection) const { return connection && connection->overLimit; }

void ConnectionGuard::enter(Connection* connection, Phase phase, Clock::time_point deadline)
{
    if (!connection)
        return;
    std::lock_guard lock(m_mutex);
    connection->phase = phase;
    connection->deadline = deadline;
}

void ConnectionGuard::awaitHeader(Connection* connection)
{
    auto timeout = connection && connection->overLimit ? std::min(kOverLimitHeaderTimeout, m_limits.headerTimeout)
                                                       : m_limits.headerTimeout;
    enter(connection, Phase::Header, Clock::now() + timeout);
}

void ConnectionGuard::awaitBody(Connection* connection)
{
    enter(connection, Phase::Body, Clock::now() + m_limits.bodyTimeout);
}

void ConnectionGuard::working(Connection* connection) { enter(connection, Phase::Working, Clock::time_point::max()); }

void ConnectionGuard::answering(Connection* connection)
{
    enter(connection, Phase::Answering, Clock::now() + m_limits.answerTimeout);
}

std::size_t ConnectionGuard::openConnections() const
{
    std::lock_guard lock(m_mutex);
    return m_open.size();
}

std::size_t ConnectionGuard::evictions() const
{
    std::lock_guard lock(m_mutex);
    return m_evictions;
}

void ConnectionGuard::cutIdle() { cutExpired(Clock::now(), true); }

// The socket is only shut down, never closed, here: the network layer owns it and
// closes it once it sees the end. `closed` is told before that close, under the same
// lock, so a socket number is never reached after it could belong to someone else.
void ConnectionGuard::cutExpired(Clock::time_point now, bool everyIdle)
{
    std::lock_guard lock(m_mutex);
    for (Connection* connection : m_open) {
        if (connection->cut || connection->phase == Phase::Working)
            continue;
        bool idle = connection->phase == Phase::Header || connection->phase == Phase::Body;
        if ((everyIdle && idle) || connection->deadline <= now)
            cut(connection);
    }
}

void ConnectionGuard::startWatchdog()
{
    std::lock_guard lock(m_mutex);
    if (m_watchdog.joinable())
        return;
    m_stopping = false;
    m_watchdog = std::thread([this] { watch(); });
}

void ConnectionGuard::stopWatchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // Joined without the mutex, because watch has to take it again before it can see m_stopping
    // and return.
    if (m_watchdog.joinable())
        m_watchdog.join();
}

void ConnectionGuard::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        m_wake.wait_for(lock, kWatchdogTick);
        if (m_stopping)
            break;
        // cutExpired locks the same mutex, which is not recursive, so it has to be free during the
        // call.
        lock.unlock();
        cutExpired(Clock::now(), false);
        lock.lock();
    }
}

} // namespace novel::server
