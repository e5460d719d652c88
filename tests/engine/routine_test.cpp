// Timed routines: first step at once, resumption order, waits in game time, ending with the owner.
#include "engine/core/component.h"
#include "engine/core/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Marks the frame's phases in the same trace the routines write to, which shows where in the frame
// each one resumes. `trace` must be set before the first step, because update uses it unchecked.
struct Recorder : Component {
    std::vector<std::string>* trace = nullptr;
    void update() override { trace->push_back("update"); }
    void lateUpdate() override { trace->push_back("late"); }
};

// The coroutine keeps a reference, not a copy, so the vector must outlive the routine.
Task steps(std::vector<std::string>& trace)
{
    trace.push_back("first");
    co_await nextFrame();
    trace.push_back("after-frame");
    co_await endOfFrame();
    trace.push_back("end-of-frame");
}

Task child(std::vector<std::string>& trace)
{
    trace.push_back("child");
    co_await nextFrame();
    trace.push_back("child-done");
}

Task parent(std::vector<std::string>& trace)
{
    // The child runs up to its own first wait inside startRoutine. When it finishes, the parent
    // goes on in the same frame, before lateUpdate.
    co_await child(trace);
    trace.push_back("parent-done");
}

Task timed(double seconds, std::vector<double>& at, const Clock& clock)
{
    co_await waitSeconds(seconds);
    at.push_back(clock.time());
}

struct Fixture : ::testing::Test {
    Engine engine;
    std::vector<std::string> trace;
    Recorder* recorder = nullptr;
    void SetUp() override
    {
        engine.scenes().add("Empty", [this](Engine& e) {
            recorder = &e.createObject("Recorder").addComponent<Recorder>();
            recorder->trace = &trace;
        });
        engine.startScene("Empty");
    }
};

} // namespace

// One step carries the routine through both waits: nextFrame resumes between update and
// lateUpdate, endOfFrame after lateUpdate.
TEST_F(Fixture, FirstStepRunsAtOnceThenPhasesInFrameOrder)
{
    recorder->startRoutine(steps(trace));
    EXPECT_EQ(trace, (std::vector<std::string> {"first"}));
    engine.step(1.0 / 60);
    EXPECT_EQ(trace, (std::vector<std::string> {"first", "update", "after-frame", "late", "end-of-frame"}));
}

TEST_F(Fixture, AwaitedRoutineRunsInsideItsParent)
{
    recorder->startRoutine(parent(trace));
    EXPECT_EQ(trace, (std::vector<std::string> {"child"}));
    engine.step(0.1);
    EXPECT_EQ(trace, (std::vector<std::string> {"child", "update", "child-done", "parent-done", "late"}));
}

TEST_F(Fixture, WaitsAreMeasuredInGameTime)
{
    std::vector<double> at;
    recorder->startRoutine(timed(0.5, at, engine.clock()));
    // 29 steps of 1/60 come to about 0.483 seconds, short of 0.5; the next step reaches it.
    for (int i = 0; i < 29; ++i)
        engine.step(1.0 / 60);
    EXPECT_TRUE(at.empty());
    engine.step(1.0 / 60);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_NEAR(at[0], 0.5, 1e-9);
}

TEST_F(Fixture, RoutinesEndWithTheirObjectAndWhenHidden)
{
    std::vector<double> at;
    recorder->startRoutine(timed(0.1, at, engine.clock()));
    recorder->object().destroy();
    // No step comes before this check: destroying the object ends its routine at once.
    EXPECT_EQ(engine.scheduler().running(), 0u);

    auto& other = engine.createObject("Other").addComponent<Recorder>();
    other.trace = &trace;
    other.startRoutine(timed(0.1, at, engine.clock()));
    other.object().setActive(false);
    // 20 steps of 0.1 make 2 seconds, far past the 0.1 wait, so an empty `at` means the routine
    // did not merely resume late.
    for (int i = 0; i < 20; ++i)
        engine.step(0.1);
    EXPECT_TRUE(at.empty());
}

TEST_F(Fixture, InvokeCallsOnceAfterTheDelay)
{
    int calls = 0;
    recorder->invoke([&] { ++calls; }, 0.25);
    // The delay of 0.25 passes on the third step, at 0.3. The seven steps left would show a
    // repeated call.
    for (int i = 0; i < 10; ++i)
        engine.step(0.1);
    EXPECT_EQ(calls, 1);
}
