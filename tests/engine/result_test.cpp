// Reading the wrong side of a Result stops the program with a message in every build
// type (a release build compiles assert out, and std::get would throw far from the
// mistake); NOVEL_TRY hands back the value, or the first error up unchanged.
#include "engine/core/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct Error {
    std::string what;
    std::string where;
};

engine::Result<int, Error> parse(bool good)
{
    if (!good)
        return engine::fail(Error {"not a number", "line 3"});
    return 7;
}

engine::Result<int, Error> sum(bool first, bool second)
{
    int a = NOVEL_TRY(parse(first));
    int b = NOVEL_TRY(parse(second));
    return a + b;
}

// A move-only value comes out whole.
engine::Result<std::unique_ptr<int>, Error> boxed(bool good)
{
    if (!good)
        return engine::fail(Error {"no box", "line 9"});
    return std::make_unique<int>(5);
}

engine::Result<void, Error> unboxed(bool good, int& out)
{
    std::unique_ptr<int> box = NOVEL_TRY(boxed(good));
    out = *box;
    return {};
}

engine::Result<void, Error> unboxedOk()
{
    int out = 0;
    return unboxed(true, out);
}

} // namespace

TEST(Result, TryHandsBackTheValueOrReturnsTheFirstError)
{
    auto added = sum(true, true);
    ASSERT_TRUE(added.ok());
    EXPECT_EQ(*added, 14);
    auto failed = sum(true, false);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().what, "not a number");
    EXPECT_EQ(failed.error().where, "line 3");

    int out = 0;
    EXPECT_TRUE(unboxed(true, out).ok());
    EXPECT_EQ(out, 5);
    auto empty = unboxed(false, out);
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error().where, "line 9");
}

TEST(ResultDeathTest, WrongSideStopsWithAMessageInEveryBuild)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH((void)parse(false).value(), "Result::value\\(\\) on a failure: check ok\\(\\) first");
    EXPECT_DEATH((void)parse(true).error(), "Result::error\\(\\) on a success: check ok\\(\\) first");
    EXPECT_DEATH((void)unboxedOk().error(), "Result::error\\(\\) on a success");
}
