#pragma once
// Timed routines: C++20 coroutines owned by the component that started them.
//
//   Task fadeOut() { while (alpha > 0) { alpha -= 0.1f; co_await nextFrame(); } }
//   startRoutine(fadeOut());
//
// A routine runs its first step at once when started, then is resumed by the engine
// once per frame when what it waits for has come: the next frame (after `update`),
// an amount of game time, the end of the frame (after rendering), a condition, or
// another routine it awaits (`co_await child()`). It ends with its component.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

struct RoutineState;

class [[nodiscard]] Task {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : m_handle(h) {}
    Task(Task&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Task& operator=(Task&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const { return bool(m_handle); }
    bool done() const { return !m_handle || m_handle.done(); }
    Handle handle() const { return m_handle; }

    // Awaiting a task runs it inside the awaiting routine; the awaiter goes on when it ends.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept
    {
        m_handle.promise().continuation = awaiting;
        return m_handle;
    }
    void await_resume() const noexcept {}

private:
    void reset()
    {
        if (m_handle)
            m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

enum class WaitKind { None, NextFrame, Seconds, EndOfFrame, Until };

// Bookkeeping of one running routine; owned by the engine's scheduler.
struct RoutineState {
    Task root;
    std::coroutine_handle<> leaf; // the innermost coroutine to resume
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;              // game time, for Seconds
    std::uint64_t suspendedFrame = 0; // frame in which it suspended
    std::function<bool()> condition;  // for Until
    const void* owner = nullptr;      // the component that started it
    std::uint64_t id = 0;
    bool finished = false;
    bool killed = false;
};

namespace detail {
RoutineState* currentRoutine();
double currentTime();
std::uint64_t currentFrame();
void suspendCurrent(std::coroutine_handle<> h, WaitKind kind, double resumeAt, std::function<bool()> condition = {});
} // namespace detail

struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { detail::suspendCurrent(h, WaitKind::NextFrame, 0); }
    void await_resume() const noexcept {}
};

struct EndOfFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { detail::suspendCurrent(h, WaitKind::EndOfFrame, 0); }
    void await_resume() const noexcept {}
};

struct SecondsAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const
    {
        detail::suspendCurrent(h, WaitKind::Seconds, detail::currentTime() + seconds);
    }
    void await_resume() const noexcept {}
};

struct UntilAwaiter {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<> h)
    {
        detail::suspendCurrent(h, WaitKind::Until, 0, std::move(condition));
    }
    void await_resume() const noexcept {}
};

// Resumes in the next frame, after `update`.
inline NextFrameAwaiter nextFrame() { return {}; }
// Resumes after this frame has been drawn.
inline EndOfFrameAwaiter endOfFrame() { return {}; }
// Resumes in the first later frame whose game time is at least `seconds` after now.
inline SecondsAwaiter waitSeconds(double seconds) { return {seconds}; }
// Resumes in the first later frame in which `condition` holds (at once if it holds now).
inline UntilAwaiter waitUntil(std::function<bool()> condition) { return {std::move(condition)}; }

} // namespace engine
