#include "engine/net/url_policy.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlPolicy, HttpsAnywherePlainHttpOnlyToThisMachine)
{
    struct Case {
        const char* url;
        bool allowed;
        bool plainLoopback;
    };
    const Case cases[] = {
        {"https://accounts.example.org/?/ApiUsers/authenticate", true, false},
        {"HTTPS://accounts.example.org", true, false},
        {"http://127.0.0.1:8080/?/ApiUsers/authenticate", true, true},
        {"http://127.45.6.7/", true, true},
        {"http://localhost:9/", true, true},
        {"http://LocalHost/", true, true},
        {"http://[::1]:9/", true, true},
        {"http://accounts.example.org/", false, false},
        {"http://10.0.0.1/", false, false},
        {"http://128.0.0.1/", false, false},
        {"http://127.0.0.1.example.org/", false, false},
        {"http://localhost.example.org/", false, false},
        {"http://[::2]/", false, false},
        {"http://user:secret@127.0.0.1/", false, false},
        {"https://accounts.example.invalid/", false, false},
        {"https://ACCOUNTS.EXAMPLE.INVALID", false, false},
        {"https://invalid.example.org/", true, false},
        {"ftp://127.0.0.1/", false, false},
        {"file:///etc/passwd", false, false},
        {"accounts.example.org/x", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        engine::UrlVerdict verdict = engine::checkRequestUrl(c.url);
        EXPECT_EQ(verdict.allowed, c.allowed) << c.url << ": " << verdict.reason;
        EXPECT_EQ(verdict.plainLoopback, c.plainLoopback) << c.url;
        if (!c.allowed) {
            EXPECT_FALSE(verdict.reason.empty()) << c.url;
        }
    }
}

TEST(UrlPolicy, OriginForLogsHoldsNoPathQueryOrCredentials)
{
    EXPECT_EQ(engine::checkRequestUrl("http://example.org:81/?/ApiUsers/getGameDataByGame/42/13").origin,
              "http://example.org:81");
    std::string origin = engine::checkRequestUrl("http://kim:secret@example.org/").origin;
    EXPECT_EQ(origin.find("secret"), std::string::npos) << origin;
}

} // namespace
