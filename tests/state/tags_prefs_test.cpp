// The uploaded key constants and the key catalogue.
#include "state/pref_catalogue.h"
#include "state/tags_prefs.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using novel::PrefEntryKind;
using novel::PrefKey;
using novel::TagsPrefs;

// The expected list has the intro key, then 3 ending keys and 16 picture keys for each of three
// routes: 1 + 3 * 19 = 58. Comparing whole vectors checks count, spelling and order together.
TEST(TagsPrefs, FiftyEightKeysInUploadOrder)
{
    std::vector<std::string> expected = {"movieHasPlayed"};
    for (std::string route : {"Sorei", "Tomaru", "Yorito"}) {
        for (std::string ending : {"Happy", "Normal", "Bad"})
            expected.push_back(route + ending + "EndStarted");
        // Cells run row by row after the route's endings, so TomaruHappyEndStarted is at index 20
        // and TomaruRow2Col3 at index 29.
        for (int r = 1; r <= 4; ++r) {
            for (int c = 1; c <= 4; ++c)
                expected.push_back(route + "Row" + std::to_string(r) + "Col" + std::to_string(c));
        }
    }
    std::vector<std::string> actual(TagsPrefs::all.begin(), TagsPrefs::all.end());
    EXPECT_EQ(actual, expected);

    // The list above does not show which constant holds which text, so a few constants are checked
    // by name.
    EXPECT_EQ(TagsPrefs::SKIP_INTRO, "movieHasPlayed");
    EXPECT_EQ(TagsPrefs::ENDING_SHOW_HAPPY_SOREI, "SoreiHappyEndStarted");
    EXPECT_EQ(TagsPrefs::ENDING_SHOW_BAD_YORITO, "YoritoBadEndStarted");
    EXPECT_EQ(TagsPrefs::IMAGE_ROW2_COL3_TOMARU, "TomaruRow2Col3");
    EXPECT_EQ(TagsPrefs::IMAGE_ROW4_COL4_YORITO, "YoritoRow4Col4");
}

// Row addresses are compared, so the lookup must return the catalogue's own row and not a copy.
// The near misses pin exact matching: case counts, a longer name that begins with a route does not
// match, rows and columns stay within 1 to 4, and Col12 is not taken as Col1 with a digit left
// over.
TEST(PrefCatalogue, FindsExactKeysAndFamilyMembersOnly)
{
    struct Case {
        std::string key;
        const novel::PrefCatalogueRow* row;
    };
    const Case cases[] = {
        {"id", &novel::prefCatalogueRow(PrefKey::id)},
        {"ID", nullptr},
        {"SavedSceneId", &novel::prefCatalogueRow(PrefKey::SavedSceneId)},
        {"NagiBadEndStarted", &novel::prefCatalogueRow(PrefKey::BadEndStarted)},
        {"SoreiHappyEndStarted", &novel::prefCatalogueRow(PrefKey::HappyEndStarted)},
        {"NagimoriHappyEndStarted", nullptr},
        {"MizuhaHappyEndStarted", nullptr},
        {"YoritoRow1Col4", &novel::prefCatalogueRow(PrefKey::GalleryCell)},
        {"NagiRow4Col1", &novel::prefCatalogueRow(PrefKey::GalleryCell)},
        {"SoreiRow5Col1", nullptr},
        {"SoreiRow1Col0", nullptr},
        {"SoreiRow1Col12", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(novel::findPrefCatalogueRow(c.key), c.row) << c.key;

    for (auto key : TagsPrefs::all) {
        const auto* row = novel::findPrefCatalogueRow(key);
        // This has to stop the test on null, because the next line reads through the pointer.
        ASSERT_NE(row, nullptr) << key;
        EXPECT_EQ(row->kind, PrefEntryKind::Int) << key;
    }
}

TEST(PrefCatalogue, KeyTextsAndDefaults)
{
    EXPECT_EQ(novel::prefKey(PrefKey::End_Game_Redirect), "End_Game_Redirect");
    EXPECT_EQ(novel::prefKey(PrefKey::GalleryCell), "") << "a family has no single key";
    // A family key is built from the route, and a gallery cell also needs its row and column.
    // Ending families take the route alone.
    EXPECT_EQ(novel::routePrefKey(PrefKey::GalleryCell, "Nagi", 2, 3), "NagiRow2Col3");
    EXPECT_EQ(novel::routePrefKey(PrefKey::NormalEndStarted, "Tomaru"), "TomaruNormalEndStarted");

    const auto& points = novel::prefCatalogueRow(PrefKey::GamePoints).defaultValue;
    EXPECT_TRUE(points.present);
    // The default is described as a length and a fill value: 50 elements of 0.
    EXPECT_EQ(points.arraySize, 50);
    EXPECT_EQ(points.intValue, 0);
    EXPECT_EQ(novel::prefCatalogueRow(PrefKey::FastForward).defaultValue.intValue, 1);
    EXPECT_EQ(novel::prefCatalogueRow(PrefKey::FontSize).defaultValue.intValue, 48);
    EXPECT_EQ(novel::prefCatalogueRow(PrefKey::DialogAlpha).defaultValue.floatValue, 0.5f);
    EXPECT_EQ(novel::prefCatalogueRow(PrefKey::GameDialogFontSize).defaultValue.intValue, 22);
    // An absent default is told by this flag, which keeps it apart from a default of zero.
    EXPECT_FALSE(novel::prefCatalogueRow(PrefKey::DialogSpeed).defaultValue.present);
    EXPECT_FALSE(novel::prefCatalogueRow(PrefKey::End_Game_Redirect).defaultValue.present);

    std::set<std::string_view> patterns;
    // Inserting a pattern a second time yields false, and the message then names the duplicate.
    for (const auto& row : novel::kPrefCatalogue)
        EXPECT_TRUE(patterns.insert(row.pattern).second) << row.pattern;
}

} // namespace
