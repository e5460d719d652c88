/*
 * One mutex guards the per-client queues, the rotation of turns and the counts. submit() files a
 * job and wakes a worker; work() sleeps until there is one, takes it through takeNext() and runs
 * it with the lock released. stop() is final: it sets a flag that start() and submit() both check,
 * so a stopped lane takes no more jobs and cannot be started again.
 */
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

bool WorkLane::submit(Job job, const std::string& client)
{
    // Keeps a displaced job past the locked block, so that its refuse runs with the mutex free and
    // may call back into the lane.
    Job displaced;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return false;
        auto own = m_byClient.find(client);
        bool hasQueued = own != m_byClient.end() && !own->second.empty();
        if (m_queued >= m_maxQueued) {
            if (hasQueued)
                return false;
            // With a limit of 4 and A=3, B=1 queued, a job from C pushes out A's newest and leaves
            // A=2, B=1, C=1.
            auto busiest = std::max_element(m_byClient.begin(), m_byClient.end(), [](const auto& a, const auto& b) {
                return a.second.size() < b.second.size();
            });
            if (busiest == m_byClient.end() || busiest->second.empty())
                return false;
            displaced = std::move(busiest->second.back());
            busiest->second.pop_back();
            --m_queued;
            // Its turn stays in the rotation; takeNext skips a client left with nothing.
        }
        auto& queue = m_byClient[client];
        // A client whose last job was displaced still has its old turn, so a second one must not
        // be added.
        if (queue.empty() && std::find(m_turns.begin(), m_turns.end(), client) == m_turns.end())
            m_turns.push_back(client);
        queue.push_back(std::move(job));
        ++m_queued;
    }
    m_wake.notify_one();
    if (displaced.refuse)
        displaced.refuse();
    return true;
}

std::size_t WorkLane::pending() const
{
    std::lock_guard lock(m_mutex);
    return m_queued + m_running;
}

std::vector<WorkLane::Job> WorkLane::stop()
{
    std::vector<Job> dropped;
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        for (auto& [client, queue] : m_byClient)
            for (Job& job : queue)
                dropped.push_back(std::move(job));
        m_byClient.clear();
        m_turns.clear();
        m_queued = 0;
        // Taken out under the lock but joined without it, since the workers need the mutex to see
        // the flag and leave.
        threads.swap(m_threads);
    }
    m_wake.notify_all();
    for (auto& thread : threads)
        thread.join();
    return dropped;
}

// The next client in turn gives its oldest job and goes to the back of the rotation
// while it has more. Called with the lock held and m_queued > 0.
bool WorkLane::takeNext(Job& job)
{
    while (!m_turns.empty()) {
        std::string client = std::move(m_turns.front());
        m_turns.pop_front();
        auto it = m_byClient.find(client);
        if (it == m_byClient.end() || it->second.empty()) {
            if (it != m_byClient.end())
                m_byClient.erase(it);
            continue;
        }
        job = std::move(it->second.front());
        it->second.pop_front();
        if (it->second.empty())
            m_byClient.erase(it);
        else
            m_turns.push_back(std::move(client));
        --m_queued;
        return true;
    }
    return false;
}

void WorkLane::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || m_queued > 0; });
        if (m_stopping)
            return;
        Job job;
        if (!takeNext(job))
            continue;
        // Counted under the same lock that took the job off the queue, so pending() never misses
        // one in between.
        ++m_running;
        lock.unlock();
        job.run();
        lock.lock();
        --m_running;
    }
}

} // namespace novel::server
