/*
 * Pins down how the service's raw answers turn into results: one-word answers for registration and
 * password reset, a JSON object for login, and the lenient reading of profile fields. Everything
 * runs on literal texts, with no server or engine. The last test covers the integer parser, which
 * separates "no number" from zero by returning an empty optional.
 */
#include "online/int_text.h"
#include "online/vellix_answers.h"

#include <gtest/gtest.h>

namespace {

using novel::RegoResponse;
using novel::VellixAnswers;

TEST(VellixAnswers, RegistrationWordsAreComparedExactly)
{
    struct Case {
        const char* text;
        RegoResponse response;
    };
    // Nothing is trimmed or case-folded, so even a trailing newline turns a success into
    // FAILED_UNKNOWN, the result for every text outside the three known words.
    const Case cases[] = {
        {"true", RegoResponse::SUCCESS},
        {"failed-email", RegoResponse::FAILED_EMAIL},
        {"failed-username", RegoResponse::FAILED_USERNAME},
        {"True", RegoResponse::FAILED_UNKNOWN},
        {"true\n", RegoResponse::FAILED_UNKNOWN},
        {"", RegoResponse::FAILED_UNKNOWN},
        {"<html>502 Bad Gateway</html>", RegoResponse::FAILED_UNKNOWN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VellixAnswers::readRegistration(c.text), c.response) << '"' << c.text << '"';
}

TEST(VellixAnswers, PasswordResetSucceedsOnlyOnTrue)
{
    EXPECT_TRUE(VellixAnswers::readPasswordReset("true"));
    EXPECT_FALSE(VellixAnswers::readPasswordReset("true\n"));
    EXPECT_FALSE(VellixAnswers::readPasswordReset("True"));
    EXPECT_FALSE(VellixAnswers::readPasswordReset(""));
}

TEST(VellixAnswers, LoginAnswerReadsProfileAndToken)
{
    // The nested "extra" object is a member the profile has no use for; it must not spoil the rest
    // of the answer.
    auto ok = VellixAnswers::readLogin(
        R"({"userid":42,"company":"","country":7,"billing_zip":"1010","show_primary_contact":1,
            "extra":{"x":1},"session_token":"abc123"})");
    ASSERT_TRUE(ok.profile);
    EXPECT_TRUE(ok.succeeded());
    EXPECT_EQ(ok.profile->userid, 42);
    EXPECT_EQ(ok.profile->country, 7);
    EXPECT_EQ(ok.profile->billing_zip, "1010");
    EXPECT_EQ(ok.profile->show_primary_contact, 1);
    EXPECT_EQ(ok.sessionToken, "abc123");

    // User id 0 means a refused login: the profile is still there, but succeeded() is false and
    // the token sent with it is dropped.
    auto zero = VellixAnswers::readLogin(R"({"userid":0,"session_token":"abc"})");
    ASSERT_TRUE(zero.profile);
    EXPECT_FALSE(zero.succeeded());
    EXPECT_EQ(zero.sessionToken, "");

    // A token that cannot travel in one header line is not kept.
    EXPECT_EQ(VellixAnswers::readLogin(R"({"userid":5,"session_token":"a b"})").sessionToken, "");
    // In the raw string \r\n is a JSON escape, so the parsed token holds a real line break, which
    // would begin a second header line if it were sent.
    EXPECT_EQ(VellixAnswers::readLogin(R"({"userid":5,"session_token":"a\r\nX: y"})").sessionToken, "");
}

TEST(VellixAnswers, LoginAnswerThatIsNoJsonObjectHasNoProfile)
{
    // The last text is well-formed JSON, but 1e999 overflows a double, and that costs the whole
    // answer its profile.
    for (const char* text : {"", "not json", "[1,2]", "42", "{\"userid\":", "true", "{\"userid\":1e999}"})
        EXPECT_FALSE(VellixAnswers::readLogin(text).profile) << text;
}

TEST(VellixAnswers, ProfileFieldsToleratePlainTypeMismatches)
{
    // A mismatch empties only its own field. 5000000000 is above 2147483647, so leadid stays 0
    // while userid is still read as 42.
    auto profile = novel::readProfile(R"({"userid":"42","city":1010,"zip":null,"active":true,"leadid":5000000000})");
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->userid, 42);   // an integer sent as text
    EXPECT_EQ(profile->city, "1010"); // a number in a text field
    EXPECT_EQ(profile->zip, "");
    EXPECT_EQ(profile->active, 0);
    EXPECT_EQ(profile->leadid, 0); // out of range stays empty
}

TEST(IntText, OptionallySignedDecimalWithin32Bits)
{
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // White space is allowed around the number but not inside it. The smallest value is written as
    // -2147483647 - 1 because the literal 2147483648 does not fit an int before the minus is
    // applied.
    const Case cases[] = {
        {"7", 7},
        {" 7", 7},
        {"7 ", 7},
        {"\t-3\n", -3},
        {"+5", 5},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"3000000000", std::nullopt},
        {"2.5", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"1 2", std::nullopt},
        {"0x10", std::nullopt},
        {"+-1", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(novel::parseInt32(c.text), c.value) << '"' << c.text << '"';
}

} // namespace
