#include "work_lane.h"

#include <algorithm>

namespace novel::server {

WorkLane::WorkLane(int threads, std::size_t maxQueued, std::size_t maxRunningPerClient)
    : m_threadCount(std::max(1, threads)), m_maxQueued(maxQueued), m_maxRunningPerClient(maxRunningPerClient)
{
}

bool WorkLane::mayRun(const std::string& client) const
{
    if (m_maxRunningPerClient == 0 || client.empty())
        return true;
    auto it = m_runningByClient.find(client);
    return it == m_runningByClient.end() || it->second < m_maxRunningPerClient;
}

WorkLane::~WorkLane() { stop(); }

void WorkLane::start()
{
    std::lock_guard lock(m_mutex);
    if (!m_threads.empty() || m_stopping)
        return;
    for (int i = 0; i < m_threadCount; ++i)
        m_threads.emplace_back([this] { work(); });
}

bool WorkLane::submit(Job job, const std::string& client, double cost)
{
    Job displaced;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return false;
        auto own = m_byClient.find(client);
        std::size_t ownQueued = own == m_byClient.end() ? 0 : own->second.jobs.size();
        if (m_queued >= m_maxQueued) {
            // The newcomer ranks as its client will once this job is queued.
            auto rank = [](double c, std::size_t queued) { return std::pair {c, queued}; };
            auto newcomer = rank(cost, ownQueued + 1);
            auto victim = m_byClient.end();
            for (auto it = m_byClient.begin(); it != m_byClient.end(); ++it) {
                if (it->second.jobs.empty())
                    continue;
                if (victim == m_byClient.end() ||
                    rank(it->second.cost, it->second.jobs.size()) >
                        rank(victim->second.cost, victim->second.jobs.size()))
                    victim = it;
            }
            if (victim == m_byClient.end() || victim == own ||
                !(rank(victim->second.cost, victim->second.jobs.size()) > newcomer))
                return false;
            displaced = std::move(victim->second.jobs.back());
            victim->second.jobs.pop_back();
            --m_queued;
            // Its turn stays in the rotation; takeNext skips a client left with nothing.
        }
        auto& queue = m_byClient[client];
        queue.cost = cost;
        if (queue.jobs.empty() && std::find(m_turns.begin(), m_turns.end(), client) == m_turns.end())
            m_turns.push_back(client);
        queue.jobs.push_back(std::move(job));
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
            for (Job& job : queue.jobs)
                dropped.push_back(std::move(job));
        m_byClient.clear();
        m_turns.clear();
        m_queued = 0;
        threads.swap(m_threads);
    }
    m_wake.notify_all();
    for (auto& thread : threads)
        thread.join();
    return dropped;
}

// The cheapest client with jobs that may run one more, the first in turn among equals,
// gives its oldest job and goes to the back of the rotation while it has more. Called
// with the lock held and m_queued > 0.
bool WorkLane::takeNext(Job& job, std::string& client)
{
    // Clients left with nothing (their jobs were refused to make room) leave the rotation.
    std::erase_if(m_turns, [this](const std::string& name) {
        auto it = m_byClient.find(name);
        if (it != m_byClient.end() && !it->second.jobs.empty())
            return false;
        if (it != m_byClient.end())
            m_byClient.erase(it);
        return true;
    });
    auto chosen = m_turns.end();
    for (auto turn = m_turns.begin(); turn != m_turns.end(); ++turn) {
        if (!mayRun(*turn))
            continue;
        if (chosen == m_turns.end() || m_byClient.at(*turn).cost < m_byClient.at(*chosen).cost)
            chosen = turn;
    }
    if (chosen == m_turns.end())
        return false;
    client = std::move(*chosen);
    m_turns.erase(chosen);
    auto it = m_byClient.find(client);
    job = std::move(it->second.jobs.front());
    it->second.jobs.pop_front();
    if (it->second.jobs.empty())
        m_byClient.erase(it);
    else
        m_turns.push_back(client);
    --m_queued;
    return true;
}

void WorkLane::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        Job job;
        std::string client;
        // Queued jobs whose clients are all at their bound wait for one of theirs to end.
        m_wake.wait(lock, [&] { return m_stopping || (m_queued > 0 && takeNext(job, client)); });
        if (m_stopping)
            return;
        ++m_running;
        if (m_maxRunningPerClient > 0 && !client.empty())
            ++m_runningByClient[client];
        lock.unlock();
        job.run();
        job = {};
        lock.lock();
        --m_running;
        if (m_maxRunningPerClient > 0 && !client.empty()) {
            auto it = m_runningByClient.find(client);
            if (it != m_runningByClient.end() && --it->second == 0)
                m_runningByClient.erase(it);
            // A job of this client may have been waiting for this one to end.
            m_wake.notify_all();
        }
    }
}

} // namespace novel::server
