// The lint program opens the window plug-in (and with it the window, font and text
// libraries) only when a line of dialogue has to be measured for real: a story whose lines the UI font file's own widths prove
// to fit is linted without them. Checked on the program itself, as the loader sees it.
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using novel::testing::TempFolder;

// A content folder (folder/content) with one chapter of a few scenes, each with a name
// and one line of dialogue.
void writeStory(const TempFolder& folder, const std::vector<std::string>& lines)
{
    folder.write("content/Resources/XML/main.xml",
                 "<game><gameID>7</gameID><routes><route><routeId>1</routeId><stories><story><storyId>10</storyId>"
                 "<chapters><chapter><chapterId>44</chapterId><storyId>10</storyId></chapter></chapters>"
                 "</story></stories></route></routes></game>\n");
    std::string chapter = "<chapter><sceneSerieses><sceneSeries><sceneSeriesId>1</sceneSeriesId><scenes>\n";
    int id = 440001;
    for (const auto& line : lines)
        chapter += "<scene><sceneID>" + std::to_string(id++) +
            "</sceneID><actorDisplayName>Sorei</actorDisplayName><dialogType>speech</dialogType><dialogText>" + line +
            "</dialogText></scene>\n";
    chapter += "</scenes></sceneSeries></sceneSerieses></chapter>\n";
    folder.write("content/Resources/XML/chapter_44.xml", chapter);
}

// What the dynamic loader reported opening while novel-lint linted `content`, and what
// the lint printed.
struct LintRun {
    std::string loaded, out;
};

LintRun runLint(const TempFolder& folder)
{
    const std::string program = std::string(NOVEL_BINARY_DIR) + "/bin/novel-lint";
    const std::string content = (folder.path() / "content").string(), loaded = (folder.path() / "loaded").string(),
                      out = (folder.path() / "out").string();
    pid_t child = ::fork();
    if (child == 0) {
        ::setenv("LD_DEBUG", "files", 1);
        ::setenv("LD_DEBUG_OUTPUT", loaded.c_str(), 1); // the loader adds ".PID"
        int output = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(output, 1);
        ::execl(program.c_str(), program.c_str(), "--content", content.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    return {read(loaded + "." + std::to_string(child)), read(out)};
}

TEST(LintLibraries, MeasuringALineIsWhatOpensTheFontLibraries)
{
    const std::string fits = "The lanterns along the river came on one by one, and [MC_FirstName] counted them.";
    std::string overflows;
    while (overflows.size() < 2000)
        overflows += "The lanterns sway above the harbour road. ";
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        bool measured; // a line had to be laid out with the real font
    } cases[] = {
        {"lines the bounds prove to fit", {fits, fits + " Again.", "Yes."}, false},
        {"a line too long for the box", {fits, overflows}, true},
        {"a line the bounds do not cover", {"caf\xC3\xA9"}, true},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        writeStory(folder, c.lines);
        LintRun run = runLint(folder);
        ASSERT_NE(run.out.find("lint: "), std::string::npos) << c.what << ": " << run.out;
        ASSERT_NE(run.loaded.find("file="), std::string::npos) << c.what << ": the loader reported nothing";
        auto opened = [&](const char* library) {
            return run.loaded.find(std::string("file=") + library) != std::string::npos;
        };
        auto openedPlugin = [&](const char* plugin) {
            return run.loaded.find(std::string("/lib/novel/") + plugin) != std::string::npos;
        };
        if (c.measured) {
            EXPECT_TRUE(openedPlugin("novel-window.so")) << c.what;
            EXPECT_TRUE(opened("libSDL2_ttf")) << c.what;
        } else {
            EXPECT_FALSE(openedPlugin("novel-window.so")) << c.what;
            for (const char* library : {"libSDL2", "libfreetype", "libharfbuzz", "libfribidi", "libfontconfig"})
                EXPECT_FALSE(opened(library)) << c.what << ": " << library;
        }
        // Nothing here plays or sends anything.
        EXPECT_FALSE(openedPlugin("novel-media.so")) << c.what;
        EXPECT_FALSE(openedPlugin("novel-network.so")) << c.what;
        EXPECT_EQ(run.out.find("the line runs off") != std::string::npos, c.lines.size() > 1 && c.measured) << c.what;
    }
}

} // namespace
