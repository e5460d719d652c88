// The headless script parser: every command, and errors that name the line.
#include "app/script.h"

#include <gtest/gtest.h>

using novel::parseScript;
using novel::ScriptCommand;
using novel::ScriptError;
using novel::ScriptVerb;

// Fifteen lines go in and fourteen commands come out, because the comment line gives none. The
// checks pick commands by index, so a line added in the middle of the source shifts the indexes
// after it.
TEST(Script, ParsesEveryCommand)
{
    auto parsed = parseScript("# a comment\n"
                              "frames 3\nwait 0.5\nclick onStartGameClick\nkey press Escape\n"
                              "type AuthUsername ann marie\nslide VolumeSlider 0.25\ntoggle RegisterNotifications on\n"
                              "set FontSize int 40\nset firstName text Ann Lee\nload Main_Menu\ninspect dialogSay\n"
                              "screenshot out.png\nprefs\nquit\n");
    // The assertion ends the test before std::get, which would throw if the parser had returned an
    // error.
    ASSERT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(parsed));
    auto& c = std::get<std::vector<ScriptCommand>>(parsed);
    ASSERT_EQ(c.size(), 14u);
    EXPECT_EQ(c[0].count, 3);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_DOUBLE_EQ(c[1].number, 0.5);
    // A text argument runs to the end of the line and keeps its inner space.
    EXPECT_EQ(c[4].text, "ann marie");
    EXPECT_EQ(c[7].intValue, 40);
    EXPECT_EQ(c[8].text, "Ann Lee");
    EXPECT_EQ(c[13].verb, ScriptVerb::Quit);
}

TEST(Script, ErrorsNameTheLine)
{
    struct Case {
        const char* source;
        int line;
        const char* fragment;
    };
    // Just the first case puts its error on a second line, after a valid one. The value 3000000000
    // is a well-formed number but above 2147483647, the largest 32-bit integer.
    const Case cases[] = {
        {"frames 1\ndance\n", 2, "unknown command 'dance'"},
        {"frames -1", 1, "frame count"},
        {"frames 2 3", 1, "unexpected '3'"},
        {"wait soon", 1, "seconds"},
        {"key hold Space", 1, "key action"},
        {"key press Enter", 1, "unknown key 'Enter'"},
        {"toggle T maybe", 1, "on or off"},
        {"set K int 3000000000", 1, "32-bit integer"},
        {"set K float x", 1, "not a float"},
        {"set K bool 1", 1, "kind 'bool'"},
        {"click", 1, "expects a name"},
        {"slide S fast", 1, "slider value"},
    };
    for (auto& c : cases) {
        auto parsed = parseScript(c.source);
        ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed)) << c.source;
        auto& e = std::get<ScriptError>(parsed);
        EXPECT_EQ(e.line, c.line) << c.source;
        EXPECT_NE(e.message.find(c.fragment), std::string::npos) << c.source << " -> " << e.message;
    }
}

TEST(Script, OneLineAtATimeAsAPipeDeliversThem)
{
    // Blank space before the # is allowed, and monostate means neither a command nor an error.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(novel::parseScriptLine("  # waiting", 4)));
    // The carriage return of a CRLF line is not part of the verb. The line number comes from the
    // caller, since a single line cannot know its place.
    auto reload = novel::parseScriptLine("reload\r", 7);
    ASSERT_TRUE(std::holds_alternative<ScriptCommand>(reload));
    EXPECT_EQ(std::get<ScriptCommand>(reload).verb, ScriptVerb::Reload);
    EXPECT_EQ(std::get<ScriptCommand>(reload).line, 7);
    auto bad = novel::parseScriptLine("reload now", 9);
    ASSERT_TRUE(std::holds_alternative<ScriptError>(bad));
    EXPECT_EQ(std::get<ScriptError>(bad).line, 9);
}
