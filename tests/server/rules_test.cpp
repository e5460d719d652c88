// The small parsers and rules under the service: forms, integers, tokens, addresses,
// the request log's route, attempt limits.
#include "form_fields.h"
#include "http_server.h"
#include "rate_limiter.h"
#include "secret_token.h"
#include "store_rules.h"

#include <gtest/gtest.h>
#include <sodium.h>

namespace novel::server {
namespace {

// Calls the small rule functions and classes directly, without a server or a database, and
// compares their results with fixed examples. The tests share no state, so they can run in any
// order. Refusals appear as empty optionals, and the token test needs libsodium initialised before
// it asks for random bytes. The limiter takes the current time as an argument, so its window is
// tested without waiting.
TEST(FormFields, DecodesEscapesAndKeepsTheFirstOfRepeatedNames)
{
    // Pairs are split before escapes are decoded, so %26 and %3D end up as "&" and "=" inside the
    // password instead of starting a new pair. The empty piece in "&&" is harmless, "flag" without
    // "=" reads as an empty value, and a missing name gives no value at all.
    auto form = FormFields::parse("username=kim+lee&password=p%40ss%26w%3Drd&&flag&username=other");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->get("username"), "kim lee");
    EXPECT_EQ(form->get("password"), "p@ss&w=rd");
    EXPECT_EQ(form->get("flag"), "");
    EXPECT_FALSE(form->get("missing"));
    EXPECT_TRUE(FormFields::parse("")->size() == 0);
}

TEST(FormFields, BrokenEscapeRejectsTheWholeBody)
{
    // Covers a non-hex digit, an escape cut short after one digit or none, and a broken escape in
    // a name. In the second body the valid "a=1" does not rescue the rest.
    for (const char* body : {"a=%zz", "a=1&b=%2", "a=%", "%G0=1"})
        EXPECT_FALSE(FormFields::parse(body)) << body;
}

TEST(StoreRules, IntegerValues)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> number;
    };
    // 3000000000 does not fit 32 bits and must survive, while the twenty nines exceed 64 bits and
    // must give no value rather than a clamped one. Blanks are allowed around the number but not
    // inside it.
    const Case cases[] = {
        {"7", 7},
        {" 7 ", 7},
        {"+3", 3},
        {"-12", -12},
        {"3000000000", 3000000000},
        {"2.5", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"+-1", std::nullopt},
        {"1 2", std::nullopt},
        {"0x10", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(integerValue(c.text), c.number) << '"' << c.text << '"';
}

TEST(StoreRules, ComparisonKeyAndUtf8)
{
    EXPECT_EQ(comparisonKey("  Kim@Example.COM "), "kim@example.com");
    EXPECT_EQ(comparisonKey("Ärger"), "ärger") << "every script's letters fold";
    // The literal is split because a hex escape takes every hex digit that follows, so an "e"
    // right after \x9f would become part of it.
    EXPECT_EQ(comparisonKey("Stra\xc3\x9f"
                            "e"),
              "strasse")
        << "folding as the Unicode tables fold";
    EXPECT_EQ(legacyComparisonKey("Ärger"), "Ärger") << "the older key folded only ASCII letters";

    EXPECT_TRUE(isValidUtf8("plain é ✓ 😀"));
    // In order: an overlong form, a surrogate, a code point above U+10FFFF, a sequence cut short
    // and a lone continuation byte.
    for (const char* bad : {"\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82", "\x80"})
        EXPECT_FALSE(isValidUtf8(bad)) << "bytes of length " << std::char_traits<char>::length(bad);
    EXPECT_TRUE(hasControlCharacter("a\nb", false));
    EXPECT_FALSE(hasControlCharacter("a\nb\t", true));
    // The explicit length keeps the NUL in the view; a plain literal would end at "a". The flag
    // that permits line breaks and tabs does not permit NUL.
    EXPECT_TRUE(hasControlCharacter(std::string_view("a\0b", 3), true));
}

TEST(SecretToken, IsRandomHexAndOnlyItsDigestIsKept)
{
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure.
    ASSERT_GE(sodium_init(), 0);
    std::string first = newSecretToken();
    std::string second = newSecretToken();
    EXPECT_EQ(first.size(), 64u);
    EXPECT_NE(first, second);
    auto digest = digestSecretToken(first);
    ASSERT_TRUE(digest);
    EXPECT_EQ(digest->size(), 64u);
    EXPECT_NE(*digest, first);
    EXPECT_EQ(digestSecretToken(first), digest);
    // One input has 63 characters and the other has 64 that are not hex digits, so both length and
    // alphabet are checked.
    EXPECT_FALSE(digestSecretToken(first.substr(1)));
    EXPECT_FALSE(digestSecretToken(std::string(64, 'g')));
}

TEST(SecretToken, BearerHeader)
{
    EXPECT_EQ(bearerToken("Bearer abc"), "abc");
    EXPECT_EQ(bearerToken("bearer  abc "), "abc");
    EXPECT_FALSE(bearerToken("Basic abc"));
    EXPECT_FALSE(bearerToken("Bearer "));
    EXPECT_FALSE(bearerToken("Bearerabc"));
    EXPECT_FALSE(bearerToken(""));
}

TEST(HttpServer, ListenAddresses)
{
    auto v4 = parseListenAddress("127.0.0.1:8080");
    ASSERT_TRUE(v4);
    EXPECT_EQ(v4->host, "127.0.0.1");
    EXPECT_EQ(v4->port, 8080);
    auto v6 = parseListenAddress("[::1]:0");
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->host, "::1");
    EXPECT_EQ(v6->port, 0);
    for (const char* bad : {"127.0.0.1", ":80", "host:", "host:65536", "host:8o", "[::1]80", "host:123456"})
        EXPECT_FALSE(parseListenAddress(bad)) << bad;
}

TEST(HttpServer, LoggedRouteHidesResetTokensAndMasksControlCharacters)
{
    EXPECT_EQ(routeForLog("/?/ApiUsers/getGameDataByGame/42/13"), "/ApiUsers/getGameDataByGame/42/13");
    std::string token(64, 'a');
    std::string reset = routeForLog("/?/ApiUsers/resetPassword/" + token);
    EXPECT_EQ(reset.find(token), std::string::npos);
    // CR, LF and the space each become "?", so a request cannot add a line or a column to the log.
    EXPECT_EQ(routeForLog("/?/x\r\nforged 200"), "/x??forged?200");
    EXPECT_LT(routeForLog("/?" + std::string(500, 'x')).size(), 120u);
}

TEST(RateLimiter, CountsAttemptsPerKeyInASlidingWindow)
{
    RateLimiter limiter(3, std::chrono::seconds(60));
    auto start = RateLimiter::Clock::time_point {} + std::chrono::hours(1);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.allow("kim", start + std::chrono::seconds(i)));
    // The attempts at 0, 1 and 2 s fill the limit of 3. At 60 s the first has expired, so one more
    // fits beside those at 1 and 2 s. That also shows refused attempts are not counted: those at
    // 10 and 59 s would otherwise still block it.
    EXPECT_FALSE(limiter.allow("kim", start + std::chrono::seconds(10)));
    EXPECT_TRUE(limiter.allow("lee", start + std::chrono::seconds(10))) << "keys are counted apart";
    EXPECT_FALSE(limiter.allow("kim", start + std::chrono::seconds(59)));
    EXPECT_TRUE(limiter.allow("kim", start + std::chrono::seconds(60))) << "the first attempt left the window";
    EXPECT_FALSE(limiter.allow("kim", start + std::chrono::seconds(60)));

    // A limit of 0 turns the limiter off instead of refusing everything.
    RateLimiter off(0, std::chrono::seconds(60));
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(off.allow("kim", start));
}

} // namespace
} // namespace novel::server
