// Every picture button of the four playable gallery grids, against the picture scene
// written out here for it, by hand and apart from the program's own grid table, so a
// wrong entry in that table shows up here.
#include "engine/prefs/prefs.h"
#include "kit/menu_back_button.h"
#include "state/name.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using engine::Prefs;

namespace {

// One expected link: pressing the button on the grid must lead to pictureScene. The grid name must
// have the form Main_<route>_Image, because keyPrefix cuts the route out of it by position.
struct PictureButton {
    const char* grid;
    const char* button;
    const char* pictureScene;
};

// Button and picture numbers differ in places, so rows cannot be filled in by counting: Sorei
// swaps 4 with 5 and 8 with 9, and Tomaru's button 2 opens picture 8 while its button 9 opens
// picture 2. Sorei and Tomaru have no row for button 12, which opens nothing. Nagimori's picture
// scenes use the short form Gallery_Nagi_.
const PictureButton kButtons[] = {
    {"Main_Sorei_Image", "OnClickImage1", "Gallery_Sorei_1"},
    {"Main_Sorei_Image", "OnClickImage2", "Gallery_Sorei_2"},
    {"Main_Sorei_Image", "OnClickImage3", "Gallery_Sorei_3"},
    {"Main_Sorei_Image", "OnClickImage4", "Gallery_Sorei_5"},
    {"Main_Sorei_Image", "OnClickImage5", "Gallery_Sorei_4"},
    {"Main_Sorei_Image", "OnClickImage6", "Gallery_Sorei_6"},
    {"Main_Sorei_Image", "OnClickImage7", "Gallery_Sorei_7"},
    {"Main_Sorei_Image", "OnClickImage8", "Gallery_Sorei_9"},
    {"Main_Sorei_Image", "OnClickImage9", "Gallery_Sorei_8"},
    {"Main_Sorei_Image", "OnClickImage10", "Gallery_Sorei_10"},
    {"Main_Sorei_Image", "OnClickImage11", "Gallery_Sorei_11"},
    {"Main_Tomaru_Image", "OnClickImage1", "Gallery_Tomaru_1"},
    {"Main_Tomaru_Image", "OnClickImage2", "Gallery_Tomaru_8"},
    {"Main_Tomaru_Image", "OnClickImage3", "Gallery_Tomaru_10"},
    {"Main_Tomaru_Image", "OnClickImage4", "Gallery_Tomaru_4"},
    {"Main_Tomaru_Image", "OnClickImage5", "Gallery_Tomaru_5"},
    {"Main_Tomaru_Image", "OnClickImage6", "Gallery_Tomaru_11"},
    {"Main_Tomaru_Image", "OnClickImage7", "Gallery_Tomaru_7"},
    {"Main_Tomaru_Image", "OnClickImage8", "Gallery_Tomaru_9"},
    {"Main_Tomaru_Image", "OnClickImage9", "Gallery_Tomaru_2"},
    {"Main_Tomaru_Image", "OnClickImage10", "Gallery_Tomaru_3"},
    {"Main_Tomaru_Image", "OnClickImage11", "Gallery_Tomaru_6"},
    {"Main_Yorito_Image", "OnClickImage1", "Gallery_Yorito_1"},
    {"Main_Yorito_Image", "OnClickImage2", "Gallery_Yorito_2"},
    {"Main_Yorito_Image", "OnClickImage3", "Gallery_Yorito_3"},
    {"Main_Yorito_Image", "OnClickImage4", "Gallery_Yorito_4"},
    {"Main_Yorito_Image", "OnClickImage5", "Gallery_Yorito_5"},
    {"Main_Yorito_Image", "OnClickImage6", "Gallery_Yorito_6"},
    {"Main_Yorito_Image", "OnClickImage7", "Gallery_Yorito_7"},
    {"Main_Yorito_Image", "OnClickImage8", "Gallery_Yorito_8"},
    {"Main_Yorito_Image", "OnClickImage9", "Gallery_Yorito_9"},
    {"Main_Yorito_Image", "OnClickImage10", "Gallery_Yorito_10"},
    {"Main_Yorito_Image", "OnClickImage11", "Gallery_Yorito_11"},
    {"Main_Yorito_Image", "OnClickImage12", "Gallery_Yorito_12"},
    {"Main_Nagimori_Image", "OnClickImage1", "Gallery_Nagi_1"},
    {"Main_Nagimori_Image", "OnClickImage2", "Gallery_Nagi_2"},
    {"Main_Nagimori_Image", "OnClickImage3", "Gallery_Nagi_3"},
    {"Main_Nagimori_Image", "OnClickImage4", "Gallery_Nagi_4"},
    {"Main_Nagimori_Image", "OnClickImage5", "Gallery_Nagi_5"},
    {"Main_Nagimori_Image", "OnClickImage6", "Gallery_Nagi_6"},
    {"Main_Nagimori_Image", "OnClickImage7", "Gallery_Nagi_7"},
    {"Main_Nagimori_Image", "OnClickImage8", "Gallery_Nagi_8"},
    {"Main_Nagimori_Image", "OnClickImage9", "Gallery_Nagi_9"},
    {"Main_Nagimori_Image", "OnClickImage10", "Gallery_Nagi_10"},
    {"Main_Nagimori_Image", "OnClickImage11", "Gallery_Nagi_11"},
    {"Main_Nagimori_Image", "OnClickImage12", "Gallery_Nagi_12"},
};

// The key prefix of a grid's unlock keys: "Nagi" for Nagimori.
std::string keyPrefix(const std::string& grid)
{
    // The 5 is the length of "Main_" and the 6 that of "_Image". "Main_Sorei_Image" has 16
    // characters, so 5 are kept from position 5, giving "Sorei". A name of another shape would
    // give a wrong prefix and leave the cells locked.
    std::string route = grid.substr(5, grid.size() - 5 - 6); // Main_<route>_Image
    // Only this route's keys are shorter than its scene name; "Yorito", for one, passes through
    // unchanged.
    return route == "Nagimori" ? "Nagi" : route;
}

} // namespace

TEST(GalleryWiring, EveryPictureButtonOpensItsPictureScene)
{
    // The sum is 11 + 11 + 12 + 12. A row dropped from the table would otherwise go unnoticed,
    // since the loop checks only the rows it finds.
    EXPECT_EQ(std::size(kButtons), 46u);
    for (const auto& b : kButtons) {
        SCOPED_TRACE(std::string(b.grid) + " " + b.button);
        // The static back stack and name are cleared for each row, so no row depends on the ones
        // before it.
        novel::MenuBackButton::reset();
        novel::Name::forget();
        auto world = std::make_unique<novel::testing::TestWorld>();
        // All twelve cells are unlocked before the grid starts, for Nagimori from NagiRow1Col1 to
        // NagiRow3Col4, so a locked cell cannot be why a button fails to open its picture.
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 4; ++c)
                Prefs::setInt(keyPrefix(b.grid) + "Row" + std::to_string(r) + "Col" + std::to_string(c), 1);
        // A failed ASSERT ends the whole test and leaves later rows unchecked, whereas a wrong
        // picture scene at the end of the loop is reported and the next row still runs.
        ASSERT_TRUE(world->start(b.grid));
        world->frames(1);
        ASSERT_TRUE(world->click(b.button));
        world->frames(1);
        EXPECT_EQ(world->scene(), b.pictureScene);
    }
}
