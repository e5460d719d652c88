/*
 * Runs tables of texts through the text-to-number converters and compares each answer with an
 * optional: a value for accepted text, nullopt for refused text. Each text goes in twice, as a
 * string_view with its length and as a terminated pointer, so the two overloads must agree.
 * Malformed and out-of-range texts give the same nullopt.
 */
#include "core/value_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

using novel::convertFlag;
using novel::convertFloat;
using novel::convertInteger;
using novel::convertWholeNumberFloat;

// Blanks are dropped at the ends but not inside. The limits are uneven: 2147483648 is one past the
// largest int and refused, while -2147483648 still fits.
TEST(ValueConversion, Integer)
{
    struct Case {
        std::string text;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"42", 42},
        {" \t\n 42 \r\n", 42},
        {"+7", 7},
        {"-7", -7},
        {"-0", 0},
        {"007", 7},
        {"999999999", 999999999},   // the longest run of plain digits taken in one go
        {"1000000000", 1000000000}, // one more digit: the general route
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"1.5", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"- 1", std::nullopt},
        {"--1", std::nullopt},
        {"\xD9\xA3", std::nullopt}, // a non-ASCII digit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(convertInteger(std::string_view(c.text)), c.expected) << "text \"" << c.text << "\"";
        EXPECT_EQ(convertInteger(c.text.c_str()), c.expected) << "text \"" << c.text << "\" (terminated)";
    }
}

// 1e39 is beyond the largest float, about 3.4e38, and is refused, while 1e-60 becomes 0. The
// comparison is exact, so 1.5E-1 must give the same float as the literal 0.15f.
TEST(ValueConversion, Float)
{
    struct Case {
        std::string text;
        std::optional<float> expected;
    };
    const Case cases[] = {
        {"1", 1.0f},
        {"0.5", 0.5f},
        {" -0.25 ", -0.25f},
        {"+3.", 3.0f},
        {".75", 0.75f},
        {"1e2", 100.0f},
        {"1.5E-1", 0.15f},
        {"2e+3", 2000.0f},
        {"1e-60", 0.0f}, // too small rounds to zero
        {"1e39", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"e5", std::nullopt},
        {"1,5", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x1p3", std::nullopt},
        {"1.5f", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(convertFloat(std::string_view(c.text)), c.expected) << "text \"" << c.text << "\"";
        EXPECT_EQ(convertFloat(c.text.c_str()), c.expected) << "text \"" << c.text << "\" (terminated)";
    }
}

TEST(ValueConversion, FlagIsTrueFromOneUp)
{
    // The unary plus turns both lambdas into one function pointer type, which the braced list
    // needs: two lambdas have different types.
    for (auto convert : {+[](const char* t) { return convertFlag(t); },
                         +[](const char* t) { return convertFlag(std::string_view(t)); }}) {
        EXPECT_EQ(convert("2"), true);
        EXPECT_EQ(convert("1"), true);
        EXPECT_EQ(convert("0"), false);
        EXPECT_EQ(convert("-1"), false);
        EXPECT_EQ(convert(""), std::nullopt);
        EXPECT_EQ(convert("true"), std::nullopt);
    }
}

// Empty text counts as 0 here, unlike in convertInteger, but a lone blank is refused. Emptiness
// therefore goes by the text before trimming.
TEST(ValueConversion, WholeNumberFloatAcceptsEmptyTextOnly)
{
    for (auto convert : {+[](const char* t) { return convertWholeNumberFloat(t); },
                         +[](const char* t) { return convertWholeNumberFloat(std::string_view(t)); }}) {
        EXPECT_EQ(convert(""), 0.0f);
        EXPECT_EQ(convert("30"), 30.0f);
        EXPECT_EQ(convert(" -4 "), -4.0f);
        EXPECT_EQ(convert("30.5"), std::nullopt);
        EXPECT_EQ(convert(" "), std::nullopt);
    }
}

} // namespace
