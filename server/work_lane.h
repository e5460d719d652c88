#pragma once
// WorkLane: a fixed set of threads that run queued jobs, with a bounded queue. The
// network threads never block on the database or on password hashing; they hand each
// request to a lane and go on serving other connections. A full lane refuses at once, so
// a flood answers "busy" instead of growing a queue without end.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace novel::server {

class WorkLane {
public:
    using Job = std::function<void()>;

    WorkLane(int threads, std::size_t maxQueued);
    ~WorkLane();
    WorkLane(const WorkLane&) = delete;
    WorkLane& operator=(const WorkLane&) = delete;

    // Jobs submitted before start() wait in the queue.
    void start();
    // false when the queue is full or the lane has stopped; the job is not kept.
    bool submit(Job job);
    // Jobs queued or running.
    std::size_t pending() const;
    // Lets running jobs finish, drops the queued ones (returned, so their owners can
    // learn they will never run) and joins the threads.
    std::vector<Job> stop();

private:
    void work();

    int m_threadCount;
    std::size_t m_maxQueued;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    std::size_t m_running = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace novel::server
