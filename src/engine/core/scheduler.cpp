/*
 * Drives coroutines by keeping one RoutineState for each started task and resuming its innermost
 * handle when its wait is over. While a routine runs, thread-local pointers name it and its clock,
 * so an awaiter can record through suspendCurrent() what it waits for without knowing the
 * scheduler. The two resume passes, one after update and one at the end of the frame, pick
 * routines by that record. Ended routines are only flagged at first; sweep() frees them once no
 * resume is on the stack.
 */
#include "engine/core/scheduler.h"

#include "engine/core/clock.h"
#include "engine/core/debug_log.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace engine {

namespace {
thread_local RoutineState* tlCurrent = nullptr;
thread_local const Clock* tlClock = nullptr;
thread_local bool tlInEndPhase = false;
} // namespace

namespace detail {
RoutineState* currentRoutine() { return tlCurrent; }
double currentTime() { return tlClock ? tlClock->time() : 0.0; }
std::uint64_t currentFrame() { return tlClock ? tlClock->frame() : 0; }

void suspendCurrent(std::coroutine_handle<> h, WaitKind kind, double resumeAt, std::function<bool()> condition)
{
    RoutineState* state = tlCurrent;
    if (!state) {
        std::fputs("engine: a routine awaited outside the scheduler; start it with Component::startRoutine\n", stderr);
        std::abort();
    }
    // When an awaited child suspends, this is the child's handle, so the next resume continues
    // there and not in the root.
    state->leaf = h;
    state->wait = kind;
    state->resumeAt = resumeAt;
    state->suspendedFrame = currentFrame();
    state->condition = std::move(condition);
}
} // namespace detail

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept
{
    RoutineState* state = tlCurrent;
    // A child that ends hands control straight to its awaiter within the same resume() call. A
    // root has no continuation and marks the routine finished. After an error or a stop, killed is
    // set, so the awaiting parents do not go on either.
    if (state && !state->killed && h.promise().continuation)
        return h.promise().continuation;
    if (state)
        state->finished = true;
    return std::noop_coroutine();
}

void Task::promise_type::unhandled_exception()
{
    std::string what = "unknown error";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    DebugLog::log("Routine stopped by an error: " + what);
    if (tlCurrent)
        tlCurrent->killed = true;
}

Scheduler::~Scheduler() { stopAll(); }

std::uint64_t Scheduler::start(const void* owner, Task task)
{
    if (!task.valid() || task.done())
        return 0;
    auto state = std::make_unique<RoutineState>();
    state->owner = owner;
    state->id = m_nextId++;
    state->leaf = task.handle();
    state->root = std::move(task);
    auto& ref = *state;
    m_routines.push_back(std::move(state));
    resume(ref);
    // Read before sweeping: a routine that ended in its first step is freed there.
    std::uint64_t id = ref.finished || ref.killed ? 0 : ref.id;
    sweep();
    return id;
}

void Scheduler::resume(RoutineState& state)
{
    // A routine can start another from its own body, which nests this call. Putting the old values
    // back lets the outer routine's next await record into its own state.
    RoutineState* saved = tlCurrent;
    const Clock* savedClock = tlClock;
    bool savedPhase = tlInEndPhase;
    tlCurrent = &state;
    tlClock = &m_clock;
    tlInEndPhase = m_inEndPhase;
    state.wait = WaitKind::None;
    ++m_depth;
    state.leaf.resume();
    --m_depth;
    if (state.wait != WaitKind::Until)
        state.condition = nullptr;
    tlCurrent = saved;
    tlClock = savedClock;
    tlInEndPhase = savedPhase;
}

void Scheduler::resumeAfterUpdate()
{
    std::vector<RoutineState*> due;
    for (auto& r : m_routines) {
        if (r->finished || r->killed || r->suspendedFrame >= m_clock.frame())
            continue;
        switch (r->wait) {
        case WaitKind::NextFrame:
            due.push_back(r.get());
            break;
        case WaitKind::Seconds:
            // The tolerance absorbs rounding in summed frame times: a clock at 0.9999999999 still
            // ends a wait until 1.0, instead of costing one more frame.
            if (m_clock.time() + 1e-9 >= r->resumeAt)
                due.push_back(r.get());
            break;
        case WaitKind::Until:
            due.push_back(r.get());
            break;
        default:
            break;
        }
    }
    for (auto* r : due) {
        // A routine resumed earlier in this pass may have stopped this one. It is still in memory
        // then, because sweep() frees nothing during a resume.
        if (r->finished || r->killed)
            continue;
        if (r->wait == WaitKind::Until && r->condition && !r->condition())
            continue;
        resume(*r);
    }
    sweep();
}

void Scheduler::resumeEndOfFrame()
{
    // Only those already waiting when the phase begins: one that goes back to sleep
    // for the end of frame during this phase waits for the next frame's end.
    m_inEndPhase = true;
    std::vector<RoutineState*> due;
    for (auto& r : m_routines)
        if (!r->finished && !r->killed && r->wait == WaitKind::EndOfFrame)
            due.push_back(r.get());
    for (auto* r : due)
        if (!r->finished && !r->killed && r->wait == WaitKind::EndOfFrame)
            resume(*r);
    m_inEndPhase = false;
    sweep();
}

// A routine that stops its own owner's routines runs on to its next suspension and is freed after
// that.
void Scheduler::stopAllOf(const void* owner)
{
    for (auto& r : m_routines)
        if (r->owner == owner)
            r->killed = true;
    sweep();
}

void Scheduler::stopAll()
{
    for (auto& r : m_routines)
        r->killed = true;
    sweep();
}

std::size_t Scheduler::running() const
{
    std::size_t n = 0;
    for (auto& r : m_routines)
        n += !(r->finished || r->killed);
    return n;
}

void Scheduler::sweep()
{
    // A routine may stop others (or itself) while it runs: destroy frames only when
    // no coroutine is on the stack.
    if (m_depth > 0)
        return;
    m_routines.remove_if([](const std::unique_ptr<RoutineState>& r) { return r->finished || r->killed; });
}

} // namespace engine
