// The memory of recent fetch answers: a save between a fetch's read and its keeping
// leaves nothing stale behind, and the bounds hold.
#include "fetch_cache.h"

#include <gtest/gtest.h>

namespace novel::server::testing {
namespace {

TEST(FetchCache, AnAnswerReadBeforeASaveIsNeverKept)
{
    FetchCache cache;
    std::uint64_t before = cache.generation(7, 13);
    cache.drop(7, 13); // a save landed while the fetch was reading
    cache.keep(7, 13, before, "[old]");
    EXPECT_EQ(cache.find(7, 13), nullptr);

    std::uint64_t now = cache.generation(7, 13);
    cache.keep(7, 13, now, "[new]");
    ASSERT_NE(cache.find(7, 13), nullptr);
    EXPECT_EQ(*cache.find(7, 13), "[new]");
    EXPECT_EQ(cache.find(7, 14), nullptr) << "each game has its own answer";
    cache.drop(7, 13);
    EXPECT_EQ(cache.find(7, 13), nullptr);
}

TEST(FetchCache, TheLeastRecentlyUsedGoFirstPastTheBounds)
{
    FetchCache cache(10, 100);
    for (std::int64_t account : {1, 2, 3})
        cache.keep(account, 13, cache.generation(account, 13), "1234");
    EXPECT_EQ(cache.find(1, 13), nullptr) << "12 bytes pass the 10";
    EXPECT_NE(cache.find(2, 13), nullptr);
    EXPECT_NE(cache.find(3, 13), nullptr);
    cache.keep(4, 13, cache.generation(4, 13), std::string(11, 'x'));
    EXPECT_EQ(cache.find(4, 13), nullptr) << "an answer larger than the whole cache is not kept";
}

} // namespace
} // namespace novel::server::testing
