// The gallery: cells open only for their own route's keys, picture buttons open the
// table's scenes, picture scenes return to their grid outside the back stack.
#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/image.h"
#include "kit/menu_back_button.h"
#include "state/name.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <memory>

using engine::Prefs;
using novel::MenuBackButton;

namespace {

// The back stack and the name are reached through static calls, so they outlive any one TestWorld
// and are cleared here before the new world is built. The tests below set their Prefs keys after
// this call and before starting a scene.
std::unique_ptr<novel::testing::TestWorld> freshWorld()
{
    MenuBackButton::reset();
    novel::Name::forget();
    return std::make_unique<novel::testing::TestWorld>();
}

// "o" for an open cell, "." for a closed one, row by row.
std::string cells(novel::testing::TestWorld& world)
{
    // Twelve characters come out, the cell at row r, column c standing at index (r - 1) * 4 + (c -
    // 1): Row2Col4 is index 7.
    std::string out;
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 4; ++c) {
            std::string cell = "Row" + std::to_string(r) + "Col" + std::to_string(c);
            // Each cell has two objects, one for each state, and both results are dereferenced at
            // once, so both must exist in the scene whichever of them is showing.
            bool open = world.find(cell + "Open", true)->activeSelf();
            bool closed = world.find(cell + "Closed", true)->activeSelf();
            // The string records only the open object, so a cell showing both or neither would
            // still read as "o" or "."; this check catches that and names the cell.
            EXPECT_NE(open, closed) << cell;
            out += open ? 'o' : '.';
        }
    return out;
}

} // namespace

TEST(GalleryGrid, CellsOpenOnlyForTheirOwnRoutesKeysAboveZero)
{
    struct Case {
        const char* grid;
        const char* expected;
    };
    // In Sorei's grid only Row1Col2 opens, at index 1: Row1Col3 holds 0, and Row4Col1 lies below
    // the three rows. Tomaru's only key is negative, so nothing opens. Nagimori reads keys that
    // start with "Nagi", and the values 1 and 2 both open a cell, at indexes 0 and 7.
    const Case cases[] = {
        {"Main_Sorei_Image", ".o.........."},
        {"Main_Tomaru_Image", "............"},
        {"Main_Nagimori_Image", "o......o...."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        auto world = freshWorld();
        // The keys of all three routes are set for each grid, so a grid that read another route's
        // keys would show extra open cells.
        Prefs::setInt("SoreiRow1Col2", 1);
        Prefs::setInt("SoreiRow1Col3", 0);
        Prefs::setInt("SoreiRow4Col1", 1);
        Prefs::setInt("TomaruRow2Col2", -3);
        Prefs::setInt("NagiRow1Col1", 1);
        Prefs::setInt("NagiRow2Col4", 2);
        ASSERT_TRUE(world->start(c.grid));
        world->frames(1);
        EXPECT_EQ(cells(*world), c.expected);
    }
}

// The thumbnail on the grid and the picture of the scene its button opens must be equal, which
// ties the cell's image to the button's target. Tomaru's second button opens picture 8, so a grid
// that took the cell number for the picture number would fail.
TEST(GalleryGrid, AnOpenCellShowsTheThumbnailOfItsPicture)
{
    auto world = freshWorld();
    Prefs::setInt("TomaruRow1Col2", 1);
    ASSERT_TRUE(world->start("Main_Tomaru_Image"));
    world->frames(1);
    // Kept by value: the grid's objects go with its scene.
    auto thumbnail = world->find("Row1Col2Open")->getComponent<engine::Image>()->picture;
    ASSERT_TRUE(thumbnail);
    ASSERT_TRUE(world->click("OnClickImage2"));
    EXPECT_EQ(world->scene(), "Gallery_Tomaru_8");
    world->frames(1);
    auto* picture = world->find("Picture")->getComponent<engine::Image>();
    // Without this, and the same check on the thumbnail, two empty pictures would compare equal
    // and pass.
    ASSERT_TRUE(picture->picture);
    EXPECT_EQ(picture->picture, thumbnail);
}

TEST(GalleryGrid, TheTwelfthButtonOfSoreiAndTomaruDoesNothing)
{
    for (const char* prefix : {"Sorei", "Tomaru"}) {
        auto world = freshWorld();
        // The twelfth cell is unlocked first, so a locked cell cannot be the reason that the click
        // leads nowhere.
        Prefs::setInt(std::string(prefix) + "Row3Col4", 1);
        std::string grid = std::string("Main_") + prefix + "_Image";
        ASSERT_TRUE(world->start(grid));
        world->frames(1);
        ASSERT_TRUE(world->click("OnClickImage12"));
        world->frames(1);
        EXPECT_EQ(world->scene(), grid);
    }
}

TEST(GalleryPicture, SpaceAndEscapeReturnToTheGridWithoutTheBackStack)
{
    for (const char* key : {"Space", "Escape"}) {
        SCOPED_TRACE(key);
        auto world = freshWorld();
        // This entry tells the two ways back apart: a pop would lead to Main_Season and empty the
        // stack, while the expected return leads to the grid and leaves the entry alone.
        MenuBackButton::addLastScene("Main_Season");
        ASSERT_TRUE(world->start("Gallery_Nagi_5"));
        world->frames(1);
        world->script(std::string("key press ") + key);
        EXPECT_EQ(world->scene(), "Main_Nagimori_Image");
        EXPECT_EQ(MenuBackButton::scenes(), std::vector<std::string> {"Main_Season"});
    }
}

TEST(GalleryGrid, SpaceDoesNothingOnAGrid)
{
    auto world = freshWorld();
    ASSERT_TRUE(world->start("Main_Yorito_Image"));
    world->frames(1);
    // Space closes a picture scene, so here it is held for five frames to show that a grid does
    // not react to it.
    world->script("key down Space");
    world->frames(5);
    world->script("key up Space");
    EXPECT_EQ(world->scene(), "Main_Yorito_Image");
}

TEST(Gallery, ChooserGridPictureAndBackAgain)
{
    auto world = freshWorld();
    Prefs::setInt("YoritoRow1Col1", 1);
    ASSERT_TRUE(world->start("Main_Season"));
    world->frames(1);
    ASSERT_TRUE(world->click("onImagesClick"));
    ASSERT_EQ(world->scene(), "Main_ImageChoose");
    ASSERT_TRUE(world->click("onYoritoClick"));
    ASSERT_EQ(world->scene(), "Main_Yorito_Image");
    world->frames(1);
    ASSERT_TRUE(world->click("OnClickImage1"));
    ASSERT_EQ(world->scene(), "Gallery_Yorito_1");
    world->script("key press Escape");
    ASSERT_EQ(world->scene(), "Main_Yorito_Image");
    // Only the two menu screens were pushed. Opening the picture and leaving it added nothing, or
    // the grid's back button would not lead to the chooser next.
    EXPECT_EQ(MenuBackButton::scenes(), (std::vector<std::string> {"Main_Season", "Main_ImageChoose"}));
    ASSERT_TRUE(world->click("onBackClick"));
    EXPECT_EQ(world->scene(), "Main_ImageChoose");
    EXPECT_EQ(MenuBackButton::scenes(), std::vector<std::string> {"Main_Season"});
    ASSERT_TRUE(world->click("onBackClick"));
    EXPECT_EQ(world->scene(), "Main_Season");
}

TEST(Gallery, EveryPictureSceneOfTheTableIsRegistered)
{
    auto world = freshWorld();
    int pictures = 0;
    for (const auto& name : world->engine().scenes().names())
        if (name.starts_with("Gallery_"))
            ++pictures;
    // The terms are 11 pictures each for Sorei and Tomaru and 12 each for Yorito and Nagi, 46 in
    // all. A total cannot show which route has the longer set, so the two checks after it look at
    // number 12 by name.
    EXPECT_EQ(pictures, 11 + 11 + 12 + 12);
    EXPECT_TRUE(world->engine().scenes().has("Gallery_Nagi_12"));
    EXPECT_FALSE(world->engine().scenes().has("Gallery_Sorei_12"));
}
