#pragma once
// ConnectionPool: open database connections waiting to be lent out, one operation at a
// time. A lend waits while every connection is out; the lease hands its connection back
// when it goes. The last one returned is the next one lent, so a quiet service keeps
// using the same warm connection.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace novel::server {

template<class Connection>
class ConnectionPool {
public:
    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
            : m_pool(pool), m_connection(std::move(connection))
        {
        }
        ~Lease() { m_pool.giveBack(std::move(m_connection)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Connection& operator*() { return *m_connection; }
        Connection* operator->() { return m_connection.get(); }

    private:
        ConnectionPool& m_pool;
        std::unique_ptr<Connection> m_connection;
    };

    void add(std::unique_ptr<Connection> connection) { giveBack(std::move(connection)); }

    Lease lend()
    {
        std::unique_lock lock(m_mutex);
        m_returned.wait(lock, [&] { return !m_idle.empty(); });
        auto connection = std::move(m_idle.back());
        m_idle.pop_back();
        return Lease(*this, std::move(connection));
    }

private:
    void giveBack(std::unique_ptr<Connection> connection)
    {
        {
            std::lock_guard lock(m_mutex);
            m_idle.push_back(std::move(connection));
        }
        m_returned.notify_one();
    }

    std::vector<std::unique_ptr<Connection>> m_idle;
    std::mutex m_mutex;
    std::condition_variable m_returned;
};

} // namespace novel::server
