// The generator's own behaviour: the same bytes on every run, a complete content
// folder, and clear refusals of a wrong command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "generated_content.h"

namespace content_test {
namespace {

// Keys are paths relative to `root` with forward slashes, so two trees in different places can be
// compared name by name. Values are whole file contents. Only regular files are gathered, so an
// empty folder in one tree would not show up as a difference.
std::map<std::string, std::string> filesUnder(const std::filesystem::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), root).generic_string()] = readFile(entry.path());
    return files;
}

TEST(Generator, WritesTheSameBytesOnEveryRun)
{
    const auto& content = generatedContent();
    ASSERT_EQ(content.firstStatus, 0);
    ASSERT_EQ(content.secondStatus, 0);
    const auto first = filesUnder(content.first);
    const auto second = filesUnder(content.second);
    // Equal counts, together with the loop finding each name of the first run in the second, mean
    // that both runs wrote exactly the same set of names. Without this check a file written only
    // by the second run would go unnoticed.
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first) {
        auto other = second.find(name);
        ASSERT_NE(other, second.end()) << name << " is missing from the second run";
        // The comparison sits inside EXPECT_TRUE so that a failure prints just the file name.
        // EXPECT_EQ would print both contents, which here include audio, images and video.
        EXPECT_TRUE(bytes == other->second) << name << " differs between two runs";
    }
}

TEST(Generator, WritesEveryPartOfTheContentFolder)
{
    const auto& root = generatedContent().first;
    for (const char* file :
         {"Resources/XML/main.xml", "Resources/XML/chapter_41.xml", "Resources/AudioClips/AudioClipgui.ogg",
          "Resources/game_settings.json", "Resources/Art/splash.png", "StreamingAssets/AssetBundles/sprite_assets",
          "StreamingAssets/intro.webm"})
        EXPECT_TRUE(std::filesystem::exists(root / file)) << file;
    const std::string movie = readFile(root / "StreamingAssets/intro.webm");
    ASSERT_GE(movie.size(), 4u);
    EXPECT_EQ(movie.substr(0, 4), std::string("\x1a\x45\xdf\xa3", 4)) << "the intro movie is not a WebM file";
}

// The demo names no account service and no outside pages: none of them exists. Every
// key is there for an author to fill in.
TEST(Generator, SettingsHoldEveryKeyAndNameNoServiceOrPageThatDoesNotExist)
{
    const auto settings = nlohmann::json::parse(readFile(generatedContent().first / "Resources/game_settings.json"));
    // These checks are fatal because `settings` is const: looking up a key that a const JSON
    // object lacks is undefined, not an empty value, so the test must stop before the lookups
    // below.
    for (const char* key : {"gameName", "serviceUrl", "autoLoginMailDomain"})
        ASSERT_TRUE(settings.contains(key)) << key;
    EXPECT_FALSE(settings["gameName"].get<std::string>().empty());
    EXPECT_EQ(settings["serviceUrl"], "");
    for (const char* link : {"facebookLink", "youtubeLink", "twitterLink", "infoLink"}) {
        ASSERT_TRUE(settings["links"].contains(link)) << link;
        EXPECT_EQ(settings["links"][link], "") << link;
    }
}

TEST(Generator, OnlyWritesTheRequestedParts)
{
    const auto root = std::filesystem::temp_directory_path() /
        ("novel-content-test-only-" + std::to_string(::getpid())); // one per test process
    // A process id can come round again, so a folder left by an earlier, interrupted run is
    // cleared first. Otherwise an old StreamingAssets folder could fail the check below, or an old
    // main.xml could pass it.
    std::filesystem::remove_all(root);
    ASSERT_EQ(runGenerator("--out " + root.string() + " --only xml,settings"), 0);
    EXPECT_TRUE(std::filesystem::exists(root / "Resources/XML/main.xml"));
    EXPECT_TRUE(std::filesystem::exists(root / "Resources/game_settings.json"));
    EXPECT_FALSE(std::filesystem::exists(root / "StreamingAssets"));
    // The partial run must give the same index as the full run, which shows that leaving out the
    // other parts does not change what the xml part writes.
    EXPECT_EQ(readFile(root / "Resources/XML/main.xml"), readFile(generatedContent().first / "Resources/XML/main.xml"));
    std::filesystem::remove_all(root);
}

TEST(Generator, LeavesNoChapterOfAnEarlierStoryBehind)
{
    const auto root = std::filesystem::temp_directory_path() /
        ("novel-content-test-stale-" + std::to_string(::getpid())); // one per test process
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Resources/XML");
    // Each temporary stream is closed at the end of its own statement, so both files are complete
    // on disk before the generator starts. The first is named like a chapter the story does not
    // have, the second like nothing the generator writes.
    std::ofstream(root / "Resources/XML/chapter_999.xml") << "<chapter/>";
    std::ofstream(root / "Resources/XML/notes.txt") << "kept";
    ASSERT_EQ(runGenerator("--out " + root.string() + " --only xml"), 0);
    EXPECT_FALSE(std::filesystem::exists(root / "Resources/XML/chapter_999.xml"));
    EXPECT_TRUE(std::filesystem::exists(root / "Resources/XML/notes.txt"));
    EXPECT_TRUE(std::filesystem::exists(root / "Resources/XML/chapter_41.xml"));
    std::filesystem::remove_all(root);
}

TEST(Generator, RefusesAWrongCommandLine)
{
    // `says` is a fragment that must occur somewhere in the error output, not the whole message.
    struct Case {
        std::string arguments;
        std::string says;
    };
    const Case cases[] = {
        {"", "usage"},
        {"--out", "usage"},
        {"--out /tmp/x --only xml,sounds", "unknown part 'sounds'"},
        {"--out /tmp/x --colour", "unexpected argument '--colour'"},
    };
    // Status 2 stands for a command line that cannot be understood. The tests below expect 1 when
    // the command line is fine but the story or the output folder is not.
    for (const auto& c : cases) {
        std::string errors;
        EXPECT_EQ(runGenerator(c.arguments, &errors), 2) << c.arguments;
        EXPECT_NE(errors.find(c.says), std::string::npos) << c.arguments << " said: " << errors;
    }
}

// A writer's mistake in a story file stops the generator with the file, the line and
// what is wrong, and writes nothing.
TEST(Generator, NamesTheFileAndLineOfAMistakeInAStoryFile)
{
    struct Case {
        std::string find, replace; // the first `find` in sorei.txt becomes `replace`
        std::string says;
    };
    // No replacement adds or removes a line break, so the line numbers expected here are those of
    // the untouched sorei.txt; editing the story above those places shifts them. The 'main two'
    // heading is noticed only when 'main 3' turns up without a 'main 2' before it, so that message
    // names the chapters instead.
    const Case cases[] = {
        {"@place lighthouse", "@place pier", "sorei.txt:13: unknown place 'pier'"},
        {"Sorei (smile): You came.", "Soray (smile): You came.", "sorei.txt:16: unknown speaker 'Soray'"},
        {"Sorei (smile): You came.", "Sorei (grumpy): You came.", "sorei.txt:16: unknown expression 'grumpy'"},
        {"== main 2: Names of the Wind", "== main two: Names of the Wind",
         "'== main 3' comes after 'main 2', which is not written yet"},
        {"Sorei (smile): You came.", "  Sorei (smile): You came.",
         "sorei.txt:16: an indented line that follows no answer"},
    };
    const auto root =
        std::filesystem::temp_directory_path() / ("novel-content-test-story-" + std::to_string(::getpid()));
    for (const auto& c : cases) {
        // Each case starts from a fresh copy of the story, so mistakes do not pile up, and output
        // from an earlier case cannot disturb the check that main.xml was not written.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        std::filesystem::copy(storyDirectory(), root / "story");
        std::string text = readFile(root / "story/sorei.txt");
        const auto at = text.find(c.find);
        // The search must succeed before the replacement, since std::string::replace throws when
        // given npos as a position. A failure here means the story's wording has changed and the
        // case needs a new `find`.
        ASSERT_NE(at, std::string::npos) << c.find;
        text.replace(at, c.find.size(), c.replace);
        std::ofstream(root / "story/sorei.txt", std::ios::trunc) << text;
        std::string errors;
        EXPECT_EQ(runGenerator("--out " + (root / "out").string() + " --only xml --story " + (root / "story").string(),
                               &errors),
                  1)
            << c.replace;
        EXPECT_NE(errors.find(c.says), std::string::npos) << c.replace << " said: " << errors;
        EXPECT_FALSE(std::filesystem::exists(root / "out/Resources/XML/main.xml")) << c.replace;
    }
    std::filesystem::remove_all(root);
}

TEST(Generator, ReportsAnOutputFolderItCannotWrite)
{
    std::string errors;
    // On Linux, /proc is a virtual file system in which no ordinary folder can be created, even by
    // root. A folder guarded only by permissions would not stop a test run as root.
    EXPECT_EQ(runGenerator("--out /proc/novel-content --only settings", &errors), 1);
    EXPECT_NE(errors.find("/proc/novel-content"), std::string::npos) << errors;
}

} // namespace
} // namespace content_test
