// Reading the wrong side of a Result stops the program with a message in every build
// type (a release build compiles assert out, and std::get would throw far from the
// mistake); NOVEL_TRY hands the first error up unchanged.
#include "engine/core/result.h"

#include <gtest/gtest.h>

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

engine::Result<void, Error> both(bool first, bool second)
{
    NOVEL_TRY(parse(first));
    NOVEL_TRY(parse(second));
    return {};
}

} // namespace

TEST(Result, TryReturnsTheFirstErrorWithWhatAndWhere)
{
    EXPECT_TRUE(both(true, true).ok());
    auto failed = both(true, false);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().what, "not a number");
    EXPECT_EQ(failed.error().where, "line 3");
}

TEST(ResultDeathTest, WrongSideStopsWithAMessageInEveryBuild)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH((void)parse(false).value(), "Result::value\\(\\) on a failure: check ok\\(\\) first");
    EXPECT_DEATH((void)parse(true).error(), "Result::error\\(\\) on a success: check ok\\(\\) first");
    EXPECT_DEATH((void)both(true, true).error(), "Result::error\\(\\) on a success");
}
