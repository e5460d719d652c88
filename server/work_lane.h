#pragma once
// WorkLane: a fixed set of threads that run queued jobs, with a bounded queue. The
// network threads never block on the database or on password hashing; they hand each
// request to a lane and go on serving other connections. A full lane refuses at once, so
// a flood answers "busy" instead of growing a queue without end.
//
// Jobs carry the client they come from and are taken in turns, one client after
// another, so a client with many queued jobs cannot make another wait behind all of
// them. When the lane is full, a client with nothing queued still gets in: the newest
// job of the client with the most queued is refused in its place.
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

    WorkLane(int threads, std::size_t maxQueued);
    ~WorkLane();
    WorkLane(const WorkLane&) = delete;
    WorkLane& operator=(const WorkLane&) = delete;

    // Jobs submitted before start() wait in the queue.
    void start();
    // false when the lane is full for this client or has stopped; the job is not kept
    // (and its refuse is not called). Another client's job that makes room is refused
    // on this thread.
    bool submit(Job job, const std::string& client = {});
    // Jobs queued or running.
    std::size_t pending() const;
    // Lets running jobs finish, drops the queued ones (returned, so their owners can
    // learn they will never run) and joins the threads.
    std::vector<Job> stop();

private:
    void work();
    bool takeNext(Job& job);

    int m_threadCount;
    std::size_t m_maxQueued;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unordered_map<std::string, std::deque<Job>> m_byClient;
    std::deque<std::string> m_turns; // clients with queued jobs, in the order they are served
    std::size_t m_queued = 0;
    std::size_t m_running = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace novel::server
