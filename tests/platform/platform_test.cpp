// System services: the operating-system description and opening web addresses.
#include "engine/core/debug_log.h"
#include "engine/core/event_stream.h"
#include "engine/platform/platform.h"
#include "engine/platform/speech.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

using engine::Platform;

// The override is static state shared by the whole process, so the test must end by passing
// nullopt. Otherwise later tests would still see the Android description.
TEST(Platform, TheOperatingSystemDescriptionCanBeOverridden)
{
    std::string real = Platform::operatingSystemDescription();
    EXPECT_NE(real.find("Linux"), std::string::npos) << real;
    Platform::setOperatingSystemOverride("Android OS 13 / API-33");
    EXPECT_EQ(Platform::operatingSystemDescription(), "Android OS 13 / API-33");
    Platform::setOperatingSystemOverride(std::nullopt);
    EXPECT_EQ(Platform::operatingSystemDescription(), real);
}

TEST(Platform, OnlyHttpAndHttpsAddressesWithAHostAreOpened)
{
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://example.com/page?x=1#top", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/", true},
        {"http://user@example.com:8080/", true},
        {"http://[::1]:8080/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/", false},
        {"-https://example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"http://@/", false},
        {"https://exa mple.com", false},
        {"https://example.com/\nsecond", false},
        {"", false},
    };
    std::vector<std::string> opened;
    // The listener holds the local vector by reference, so it has to be removed before the test
    // returns.
    Platform::setOpenUrlListener([&](std::string_view url) { opened.emplace_back(url); });
    for (auto& c : cases) {
        opened.clear();
        // A fresh capture for each row makes the count belong to one address: one line for a
        // refusal, none for an opened address.
        engine::LogCapture log;
        EXPECT_EQ(Platform::openUrl(c.url), c.opened) << c.url;
        EXPECT_EQ(opened.size(), c.opened ? 1u : 0u) << c.url;
        EXPECT_EQ(log.lines().size(), c.opened ? 0u : 1u) << c.url;
    }
    Platform::setOpenUrlListener(nullptr);
}

TEST(Platform, TheBrowserHelperGetsTheAddressAsOneArgumentWithoutAShell)
{
    novel::testing::TempFolder folder;
    auto output = folder.path() / "argument";
    // The script writes its first argument and the argument count to a .tmp file, then renames it.
    // The rename makes the output appear complete, so the wait below cannot read half of it. mv
    // needs its full path because PATH will hold only this bin folder.
    auto helper = folder.write("bin/xdg-open",
                               "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$#\" > \"" + output.string() +
                                   ".tmp\" && /bin/mv \"" + output.string() + ".tmp\" \"" + output.string() + "\"\n");
    std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
    std::string previousPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (folder.path() / "bin").c_str(), 1);
    // Characters a shell would act on stay part of the one argument.
    std::string url = "https://example.com/a;touch${IFS}pwned&b=$(id)|c`x`";
    bool started = Platform::openUrl(url);
    // PATH is restored before the ASSERT, which could otherwise leave the test with it changed.
    setenv("PATH", previousPath.c_str(), 1);
    ASSERT_TRUE(started);
    // The helper may still be running when openUrl returns, so its file is polled for, 200 times
    // 10 ms or about two seconds at most.
    for (int i = 0; i < 200 && !std::filesystem::exists(output); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(output);
    std::string seen((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(seen, url + "|1");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "pwned"));
}

} // namespace

namespace {

// Reading aloud: utterances are events while on and nothing while off; the system's
// voice is reported available exactly when its library loads.
TEST(Speech, SpeaksEventsOnlyWhileOnAndReportsTheSystemVoice)
{
    std::vector<std::string> said;
    // Events of other kinds are ignored. The lambda refers to said, so it must be removed before
    // that vector goes.
    int listener = engine::EventStream::addListener([&](const nlohmann::ordered_json& e) {
        if (e.value("event", "") == "speech")
            said.push_back(e.value("text", ""));
    });
    EXPECT_TRUE(engine::Speech::available()) << "headless, the event stream is the voice";
    engine::Speech::setEnabled(false);
    engine::Speech::say("unheard");
    engine::Speech::setEnabled(true);
    engine::Speech::say("heard");
    // Empty text makes no event even while speech is on, so said keeps its single entry.
    engine::Speech::say("");
    engine::Speech::setEnabled(false);
    EXPECT_EQ(said, (std::vector<std::string> {"heard"}));
    // Last: from here on this process asks for the system's voice (nothing is said).
    const bool voice = engine::Speech::useSystemVoice();
    // Comparing with the returned value lets the test pass with or without a voice library
    // installed.
    EXPECT_EQ(engine::Speech::available(), voice);
    engine::Speech::shutdown();
    engine::EventStream::removeListener(listener);
}

} // namespace
