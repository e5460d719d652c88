/*
 * Checks how the online settings are read from a JSON file under the content root, and how an
 * address set in code takes precedence over it. The fixture gives each test its own temporary
 * content root. The settings and the root are process-wide state, so the settings are reset
 * whenever the file or the root changes; otherwise a getter could answer from what was read
 * before.
 */
#include "online/online_settings.h"

#include "engine/assets/resources.h"
#include "engine/core/debug_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class OnlineSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side out of each other's folder.
        m_root = std::filesystem::temp_directory_path() / ("novel_online_settings_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_root / "Resources");
        m_previousRoot = engine::Resources::contentRoot();
        engine::Resources::setContentRoot(m_root);
        novel::OnlineSettings::reset();
    }
    void TearDown() override
    {
        novel::OnlineSettings::reset();
        engine::Resources::setContentRoot(m_previousRoot);
        std::filesystem::remove_all(m_root);
    }
    void writeSettings(const std::string& text)
    {
        std::ofstream(m_root / "Resources" / "game_settings.json") << text;
        // The temporary stream is closed at the end of its statement, so the text is on disk
        // before the reset makes the next getter read it.
        novel::OnlineSettings::reset();
    }

    std::filesystem::path m_root;
    std::filesystem::path m_previousRoot;
};

TEST_F(OnlineSettingsTest, FileGivesAddressAndDomainCommandLineWins)
{
    writeSettings(R"({"serviceUrl":"https://accounts.example.org","autoLoginMailDomain":"players.example.org"})");
    EXPECT_EQ(novel::OnlineSettings::serviceUrl(), "https://accounts.example.org");
    EXPECT_EQ(novel::OnlineSettings::autoLoginMailDomain(), "players.example.org");
    // Only the address is replaced; the mail domain must still come from the file.
    novel::OnlineSettings::setServiceUrl("http://127.0.0.1:9000");
    EXPECT_EQ(novel::OnlineSettings::serviceUrl(), "http://127.0.0.1:9000");
    EXPECT_EQ(novel::OnlineSettings::autoLoginMailDomain(), "players.example.org");
}

TEST_F(OnlineSettingsTest, BrokenOrMissingFileLeavesOnlineOffWithOneLine)
{
    struct Case {
        const char* text; // nullptr: no file
        const char* line;
    };
    // In the cut-off text the 15 characters are fine and the parser fails on the missing 16th,
    // hence byte 16.
    const Case cases[] = {
        {nullptr, "[OnlineSettings]: Resources/game_settings.json not found; online features are off"},
        {"{\"serviceUrl\": ", "[OnlineSettings]: Resources/game_settings.json is not JSON (at byte 16)"},
        {"[]", "[OnlineSettings]: Resources/game_settings.json is not a JSON object"},
        {"{\"serviceUrl\": 1e999}", "[OnlineSettings]: Resources/game_settings.json holds a number out of range"},
        {"{\"serviceUrl\": 5}", "[OnlineSettings]: Resources/game_settings.json: \"serviceUrl\" is not a text"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(m_root / "Resources" / "game_settings.json");
        if (c.text)
            writeSettings(c.text);
        // The case without a file skips writeSettings, so it needs this reset of its own.
        novel::OnlineSettings::reset();
        engine::LogCapture log;
        EXPECT_EQ(novel::OnlineSettings::serviceUrl(), "") << c.line;
        // The second read must add no line: the log is compared with exactly one.
        EXPECT_EQ(novel::OnlineSettings::serviceUrl(), "") << c.line;
        EXPECT_EQ(log.lines(), std::vector<std::string> {c.line});
    }
}

} // namespace
