#pragma once
// Runs timed routines: starts them (first step at once), resumes them in the frame
// phase they wait for, and ends them with their owner.
#include "engine/core/task.h"

#include <cstdint>
#include <list>
#include <memory>

namespace engine {

class Clock;

class Scheduler {
public:
    explicit Scheduler(const Clock& clock) : m_clock(clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts `task` owned by `owner`; runs its first step now. Returns an id (0 if it
    // already finished in that step).
    std::uint64_t start(const void* owner, Task task);

    // Resumes the routines waiting for the next frame, for time or for a condition.
    void resumeAfterUpdate();
    // Resumes the routines waiting for the end of the frame.
    void resumeEndOfFrame();

    void stopAllOf(const void* owner);
    void stopAll();

    std::size_t running() const;

private:
    void resume(RoutineState& state);
    void sweep();

    const Clock& m_clock;
    std::list<std::unique_ptr<RoutineState>> m_routines;
    std::uint64_t m_nextId = 1;
    int m_depth = 0; // sweeping waits until no resume is on the stack
    bool m_inEndPhase = false;
};

} // namespace engine
