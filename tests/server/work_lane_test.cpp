// The bounded lanes requests wait in: a full lane refuses at once, and stopping lets
// running jobs finish while queued ones come back unrun.
#include "work_lane.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace novel::server::testing {
namespace {

TEST(WorkLane, AFullLaneRefusesAndStopHandsBackWhatNeverRan)
{
    WorkLane lane(1, 2);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> ran {0};
    std::promise<void> started;
    // This job holds the lane's one thread until `release` is set, so whatever is submitted after
    // it has to queue.
    ASSERT_TRUE(lane.submit({[&] {
                                 started.set_value();
                                 released.wait();
                                 ++ran;
                             },
                             {}}));
    lane.start();
    // Once the first job runs it has left the queue. Without this wait it could still take one of
    // the two places, and a submit below would be refused.
    started.get_future().wait();
    EXPECT_TRUE(lane.submit({[&] { ++ran; }, {}}));
    EXPECT_TRUE(lane.submit({[&] { ++ran; }, {}}));
    EXPECT_FALSE(lane.submit({[&] { ++ran; }, {}})) << "two queued and one running fill it";
    // The running job counts as pending too: one running and two queued make 3.
    EXPECT_EQ(lane.pending(), 3u);

    // stop() waits for the running job, which waits for `release`, so another thread has to set
    // it. The pause lets stop() begin first; released earlier, the lane could go on to the queued
    // jobs and `ran` would pass 1.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release.set_value();
    });
    auto dropped = lane.stop();
    releaser.join();
    EXPECT_EQ(ran.load(), 1) << "the running job finished";
    EXPECT_EQ(dropped.size(), 2u) << "the queued ones came back";
    EXPECT_FALSE(lane.submit({[] {}, {}})) << "a stopped lane takes nothing";
}

TEST(WorkLane, AClientWithNothingQueuedGetsInAndIsServedInTurn)
{
    WorkLane lane(1, 3);
    std::vector<std::string> order;
    std::vector<std::string> refused;
    // The first callback notes that the job ran, the second that the lane gave it up. `name` is
    // captured by copy because the parameter is gone by the time either is called.
    auto job = [&](std::string name) {
        return WorkLane::Job {[&order, name] { order.push_back(name); }, [&refused, name] { refused.push_back(name); }};
    };
    // Nothing runs before start(), so these three stay queued and fill the lane.
    for (const char* name : {"flood1", "flood2", "flood3"})
        ASSERT_TRUE(lane.submit(job(name), "flooder"));
    EXPECT_FALSE(lane.submit(job("flood4"), "flooder")) << "full, and the flooder has jobs queued";
    // flood3 is dropped for this job, leaving flood1, flood2 and owner queued.
    EXPECT_TRUE(lane.submit(job("owner"), "owner")) << "a client with nothing queued still gets in";
    EXPECT_EQ(refused, std::vector<std::string> {"flood3"}) << "the busiest client's newest job makes room";
    lane.start();
    // The lane has to run dry before stop(), which hands queued jobs back unrun and would leave
    // `order` short.
    while (lane.pending() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    lane.stop();
    EXPECT_EQ(order, (std::vector<std::string> {"flood1", "owner", "flood2"})) << "clients take turns";
}

// Many clients with one job each, as a flood from many addresses looks: a newcomer gets
// in only past a costlier client, never past its equals, and the cheapest go first.
TEST(WorkLane, AFullLaneLetsACheapClientPastCostlyOnesButNotPastItsEquals)
{
    WorkLane lane(1, 3);
    std::vector<std::string> order;
    std::vector<std::string> refused;
    auto job = [&](std::string name) {
        return WorkLane::Job {[&order, name] { order.push_back(name); }, [&refused, name] { refused.push_back(name); }};
    };
    // Each name is a client of its own here, and the last argument is its cost: 2 for the failing
    // ones, 0 for fresh1.
    for (const char* name : {"failing1", "failing2", "fresh1"})
        ASSERT_TRUE(lane.submit(job(name), name, std::string(name) == "fresh1" ? 0 : 2));
    EXPECT_FALSE(lane.submit(job("failing3"), "failing3", 2)) << "a costly newcomer displaces nobody";
    EXPECT_TRUE(lane.submit(job("owner"), "owner", 0)) << "a client that has cost nothing gets past a costly one";
    EXPECT_TRUE(lane.submit(job("fresh2"), "fresh2", 0));
    // owner pushed out failing2, the newer of the two costly jobs, and fresh2 then pushed out
    // failing1. Only jobs of cost 0 remain, so the next newcomer of cost 0 finds none to displace.
    EXPECT_EQ(refused, (std::vector<std::string> {"failing2", "failing1"}));
    EXPECT_FALSE(lane.submit(job("fresh3"), "fresh3", 0)) << "a newcomer never displaces its equals";
    EXPECT_TRUE(lane.submit(job("more"), "fresh1", 0) == false) << "nor does a client with a job queued";
    lane.start();
    while (lane.pending() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    lane.stop();
    EXPECT_EQ(order, (std::vector<std::string> {"fresh1", "owner", "fresh2"}));
}

// Slow jobs of one client (fetches waiting on a locked table) hold at most their bound
// of threads; another client's job still runs at once.
TEST(WorkLane, OneClientsSlowJobsHoldOnlyTheirBoundOfThreads)
{
    // Four threads, room for 16 queued jobs, and at most two threads for one client.
    WorkLane lane(4, 16, 2);
    lane.start();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> running {0};
    std::atomic<int> most {0};
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(lane.submit({[&] {
                                     int now = ++running;
                                     // Raises `most` to `now` unless it is already as high. A
                                     // failed exchange reloads `seen`: if `now` is 1 and another
                                     // job has stored 2 meanwhile, `seen` becomes 2 and the loop
                                     // ends.
                                     for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
                                     }
                                     released.wait();
                                     --running;
                                 },
                                 {}},
                                "slow"));
    }
    std::promise<void> otherRan;
    ASSERT_TRUE(lane.submit({[&] { otherRan.set_value(); }, {}}, "other"));
    // The slow jobs are still blocked here, so this one can finish only on a thread they do not
    // hold. The time limit turns a starved job into a failed check instead of a hang.
    EXPECT_EQ(otherRan.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // Gives a third slow job time to start if the bound did not hold; `most` would then read above
    // 2.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(most.load(), 2);
    // Has to come before the wait below, as no slow job ends without it. The future stays ready,
    // so the slow jobs still queued pass straight through.
    release.set_value();
    while (lane.pending() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    lane.stop();
}

} // namespace
} // namespace novel::server::testing
