#include "work_lane.h"

#include <algorithm>

namespace novel::server {

WorkLane::WorkLane(int threads, std::size_t maxQueued) : m_threadCount(std::max(1, threads)), m_maxQueued(maxQueued) {}

WorkLane::~WorkLane() { stop(); }

void WorkLane::start()
{
    std::lock_guard lock(m_mutex);
    if (!m_threads.empty() || m_stopping)
        return;
    for (int i = 0; i < m_threadCount; ++i)
        m_threads.emplace_back([this] { work(); });
}

bool WorkLane::submit(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_queue.size() >= m_maxQueued)
            return false;
        m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
    return true;
}

std::size_t WorkLane::pending() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size() + m_running;
}

std::vector<WorkLane::Job> WorkLane::stop()
{
    std::vector<Job> dropped;
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        dropped.assign(std::make_move_iterator(m_queue.begin()), std::make_move_iterator(m_queue.end()));
        m_queue.clear();
        threads.swap(m_threads);
    }
    m_wake.notify_all();
    for (auto& thread : threads)
        thread.join();
    return dropped;
}

void WorkLane::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_stopping)
            return;
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        ++m_running;
        lock.unlock();
        job();
        lock.lock();
        --m_running;
    }
}

} // namespace novel::server
