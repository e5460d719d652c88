// Preferences are read and written through the key catalogue: defaults come from its
// rows, and no game source outside src/state reaches the store by a key of its own.
#include "engine/prefs/prefs.h"
#include "state/pref_access.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

using engine::Prefs;
using novel::PrefKey;
namespace pref = novel::pref;

struct PrefAccessTest : ::testing::Test {
    void SetUp() override { Prefs::openInMemory(); }
    void TearDown() override { Prefs::close(); }
};

TEST_F(PrefAccessTest, AbsentKeysReadAsTheirRowsDefaultAndWritesLandUnderTheRowsKey)
{
    EXPECT_EQ(pref::get<PrefKey::FontSize>(), 48);
    EXPECT_EQ(pref::get<PrefKey::FastForward>(), 1);
    EXPECT_FLOAT_EQ(pref::get<PrefKey::DialogAlpha>(), 0.5f);
    EXPECT_EQ(pref::get<PrefKey::username>(), "");
    EXPECT_EQ(pref::getArray<PrefKey::GamePoints>(), std::vector<int>(50, 0));
    // A row without a default leaves it to the reader: the play screen and the menus
    // start the volume differently.
    EXPECT_FLOAT_EQ(pref::getOr<PrefKey::VolumeLevel>(0.4f), 0.4f);
    EXPECT_EQ(pref::getOr<PrefKey::End_Game_Redirect>("Main_Menu"), "Main_Menu");

    pref::set<PrefKey::FontSize>(54);
    pref::set<PrefKey::VolumeLevel>(0.25f);
    pref::set<PrefKey::End_Game_Redirect>("Main_Season");
    pref::setArray<PrefKey::GamePointsChapters>({3, 4});
    EXPECT_EQ(Prefs::getInt("FontSize", 0), 54);
    EXPECT_FLOAT_EQ(Prefs::getFloat("VolumeLevel", 0), 0.25f);
    EXPECT_EQ(Prefs::getString("End_Game_Redirect"), "Main_Season");
    EXPECT_EQ(pref::getArray<PrefKey::GamePointsChapters>(), (std::vector<int> {3, 4}));
    EXPECT_TRUE(pref::has<PrefKey::FontSize>());
    EXPECT_FALSE(pref::has<PrefKey::DialogSpeed>());

    EXPECT_EQ(pref::getMemberInt("SoreiRow2Col3"), 0);
    pref::setMemberInt("SoreiRow2Col3", 1);
    EXPECT_EQ(Prefs::getInt("SoreiRow2Col3", 0), 1);
}

TEST(PrefAccessDeathTest, AMemberKeyTheCatalogueDoesNotKnowStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(pref::getMemberInt("SoreiRow9Col9"), "kPrefCatalogue");
    EXPECT_DEATH(pref::setMemberInt("VolumeLevel", 1), "kPrefCatalogue");
}

// Reads every game source outside the engine and src/state. A store read or write
// with a key written out in the call, or any reading or writing call outside the files
// whose keys come from elsewhere (the script, the cloud, the catalogue's own rows),
// fails with the file and line.
TEST(PrefAccess, GameSourcesUseNoRawKeys)
{
    const std::filesystem::path src = std::filesystem::path(NOVEL_TEST_SOURCE_DIR) / ".." / "src";
    // Keys that are data here: a script's `set` lines, the pairs the cloud keeps, and
    // the first-start rows walked from the catalogue itself.
    const std::set<std::string> keysFromElsewhere = {"app/headless_runner.cpp", "online/cloud_pairs.cpp",
                                                     "menus/main_splash_controller.cpp"};
    const std::regex literalKey(R"((Prefs|PrefsX)::\w+\(\s*")");
    const std::regex valueCall(R"(\bPrefs::(get\w*|set\w*|hasKey|deleteKey)\(|PrefsX::\w+IntArray\()");
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const auto relative = std::filesystem::relative(entry.path(), src).generic_string();
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h") || relative.starts_with("engine/") ||
            relative.starts_with("state/"))
            continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            if (std::regex_search(line, literalKey))
                ADD_FAILURE() << relative << ":" << number << ": a key written out; use its PrefKey row: " << line;
            else if (!keysFromElsewhere.count(relative) && std::regex_search(line, valueCall))
                ADD_FAILURE() << relative << ":" << number
                              << ": reaches the store past the catalogue (pref::): " << line;
        }
    }
    EXPECT_GT(files, 50) << "the game sources were not found under " << src;
}

} // namespace
