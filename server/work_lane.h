#pragma once
// WorkLane: a fixed set of threads that run queued jobs, with a bounded queue. The
// network threads never block on the database or on password hashing; they hand each
// request to a lane and go on serving other connections. A full lane refuses at once, so
// a flood answers "busy" instead of growing a queue without end.
//
// Jobs carry the client they come from and what that client has cost of late (for the
// hashing lane: its recent logins that failed, registrations and resets). They are
// taken in turns, one client after another, the cheapest client first, so a client with
// many queued jobs cannot make another wait behind all of them. When the lane is full,
// a job gets in only in place of one that ranks above it, by cost and then by how many
// its client has queued: the newest job of the highest-ranked client is refused
// instead. So a flood from many fresh addresses cannot push out a queued real login
// (each newcomer ranks the same as what is queued), and a client that has cost nothing
// lately (a player who logs in correctly) always gets past clients that keep failing.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace novel::server {

class WorkLane {
public:
    using Task = std::function<void()>;
    struct Job {
        Task run;
        Task refuse; // told instead when the job will never run
    };

    // `maxRunningPerClient` (0: no bound) bounds the jobs of one named client that run at
    // once, so a client's many slow jobs (fetches that wait on the store) hold a few
    // threads and store connections, never all. Jobs without a client are not bounded.
    WorkLane(int threads, std::size_t maxQueued, std::size_t maxRunningPerClient = 0);
    ~WorkLane();
    WorkLane(const WorkLane&) = delete;
    WorkLane& operator=(const WorkLane&) = delete;

    // Jobs submitted before start() wait in the queue.
    void start();
    // false when the lane is full for this client or has stopped; the job is not kept
    // (and its refuse is not called). Another client's job that makes room is refused
    // on this thread.
    bool submit(Job job, const std::string& client = {}, double cost = 0);
    // Jobs queued or running.
    std::size_t pending() const;
    // Lets running jobs finish, drops the queued ones (returned, so their owners can
    // learn they will never run) and joins the threads.
    std::vector<Job> stop();

private:
    void work();
    bool takeNext(Job& job, std::string& client);
    bool mayRun(const std::string& client) const;

    int m_threadCount;
    std::size_t m_maxQueued;
    std::size_t m_maxRunningPerClient;
    std::unordered_map<std::string, std::size_t> m_runningByClient;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    struct Queue {
        std::deque<Job> jobs;
        double cost = 0;
    };
    std::unordered_map<std::string, Queue> m_byClient;
    std::deque<std::string> m_turns; // clients with queued jobs, in the order they are served
    std::size_t m_queued = 0;
    std::size_t m_running = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace novel::server
