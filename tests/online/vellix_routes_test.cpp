/*
 * Checks two pure pieces of request building: the addresses, headers and form fields that
 * VellixRoutes makes, and the group that detectPlatformGroup picks from an operating-system
 * description. The tests pass literal input to static or free functions and compare the results
 * exactly, so they need no server and share no state. The two halves meet in the group id: a value
 * such as 27 comes out of the detection and goes into the login form as text.
 */
#include "online/platform_group.h"
#include "online/vellix_routes.h"

#include <gtest/gtest.h>

namespace {

using novel::VellixRoutes;
using Fields = engine::FormFields;

TEST(VellixRoutes, AddressesAreBaseSlashRoute)
{
    EXPECT_EQ(VellixRoutes::url("https://accounts.example.org", VellixRoutes::kLogin),
              "https://accounts.example.org/?/ApiUsers/authenticate");
    // This base already ends in a slash, and the result still has only one before the question
    // mark.
    EXPECT_EQ(VellixRoutes::url("http://127.0.0.1:8080/", VellixRoutes::kRegister),
              "http://127.0.0.1:8080/?/ApiUsers/register");
    EXPECT_EQ(VellixRoutes::url("https://a.example", VellixRoutes::fetchRoute(42)),
              "https://a.example/?/ApiUsers/getGameDataByGame/42/13");
}

TEST(VellixRoutes, FormsCarryTheirFieldsInOrder)
{
    EXPECT_EQ(VellixRoutes::loginForm({"kim", "secret"}, 27),
              (Fields {{"username", "kim"}, {"password", "secret"}, {"user_group_id", "27"}}));
    EXPECT_EQ(VellixRoutes::registrationForm("Kim", "Lee", "kim@example.com", "kim", "secret", 1, 0),
              (Fields {{"first_name", "Kim"},
                       {"last_name", "Lee"},
                       {"email", "kim@example.com"},
                       {"username", "kim"},
                       {"password", "secret"},
                       {"newsletter", "1"},
                       {"user_group_id", "0"}}));
    EXPECT_EQ(VellixRoutes::forgotPasswordForm("kim@example.com"), (Fields {{"email", "kim@example.com"}}));
    EXPECT_EQ(VellixRoutes::saveKeyValueForm(42, 13, "SoreiRow1Col2", "1"),
              (Fields {{"user_id", "42"}, {"game_id", "13"}, {"key", "SoreiRow1Col2"}, {"value", "1"}}));
    EXPECT_EQ(VellixRoutes::authorizationHeaders("tok"), std::vector<std::string> {"Authorization: Bearer tok"});
    // An empty token gives no header at all, not a Bearer header with nothing after it.
    EXPECT_TRUE(VellixRoutes::authorizationHeaders("").empty());
}

TEST(PlatformGroup, FirstWordOfTheDescriptionDecides)
{
    struct Case {
        const char* os;
        int group;
        bool steam;
    };
    // Case is ignored, as "ANDROID 9" and the last row show. That row names two systems and gets
    // the Windows group; Linux and an empty description fall through to 0.
    const Case cases[] = {
        {"Windows 10  (10.0.19045) 64bit", 27, true},
        {"Windows 7 Service Pack 1 (6.1.7601) 64bit", 27, true},
        {"Mac OS X 14.1.0", 28, true},
        {"iOS 17.2", 25, false},
        {"Android OS 13 / API-33 (TP1A.220624.014)", 26, false},
        {"ANDROID 9", 26, false},
        {"Linux 6.1 Debian GNU/Linux 12 (bookworm)", 0, false},
        {"", 0, false},
        {"windows subsystem on mac", 27, true},
    };
    for (const Case& c : cases) {
        novel::PlatformGroup group = novel::detectPlatformGroup(c.os);
        EXPECT_EQ(group.user_group_id, c.group) << c.os;
        EXPECT_EQ(group.is_steam, c.steam) << c.os;
    }
}

} // namespace
