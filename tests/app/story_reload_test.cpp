// Reloading into a running game: a changed picture shows from its next use, and a story
// index that no longer reads keeps the story in play.
#include "app/game_controller.h"
#include "app/story_reload.h"
#include "engine/render/picture.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using novel::testing::TempFolder;

// Makes a square picture with four bytes per pixel, all of value 90: side 4 gives 64 bytes and
// side 8 gives 256. The width is what tells the two versions apart.
std::string png(int side)
{
    auto bytes = engine::encodePng(
        engine::Picture("p", side, side, std::vector<std::uint8_t>(std::size_t(side * side * 4), 90)));
    // The length is passed explicitly because PNG data contains zero bytes, which would otherwise
    // end the string early.
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST(StoryReload, ChangedPictureShowsFromItsNextUseAndABrokenIndexKeepsTheStory)
{
    TempFolder folder;
    folder.write(
        "Resources/XML/main.xml",
        "<game><gameID>7</gameID><routes><route><routeId>1</routeId><stories><story><storyId>11</storyId>"
        "<chapters><chapter><chapterId>43</chapterId></chapter></chapters></story></stories></route></routes></game>");
    folder.write("Resources/XML/chapter_43.xml",
                 "<chapter><sceneSerieses><sceneSeries><sceneSeriesId>301</sceneSeriesId>"
                 "<scenes><scene><sceneID>65514</sceneID></scene></scenes></sceneSeries>"
                 "</sceneSerieses></chapter>");
    // The bundle as the game ships it, a zip archive, written again as a build would.
    const auto bundles = folder.path() / "StreamingAssets" / "AssetBundles";
    // Builds the archive beside its source picture and only then moves it into the bundle folder,
    // so the same call serves for the first bundle and for its replacement.
    auto writeBundle = [&](int side) {
        folder.write("pictures/Sprite1001.png", png(side));
        std::filesystem::create_directories(bundles);
        const std::string zip = (folder.path() / "pictures" / "bundle.zip").string();
        // Given an existing archive, zip updates it instead of starting afresh. Removing a file
        // that is not there is no error.
        std::filesystem::remove(zip);
        // Changing folder first keeps the entry name a bare Sprite1001.png, without the scratch
        // path.
        ASSERT_EQ(
            std::system(
                ("cd " + (folder.path() / "pictures").string() + " && zip -q -X bundle.zip Sprite1001.png").c_str()),
            0);
        // The rename swaps the finished archive in over the old one, so no half-written bundle
        // ever has this name.
        std::filesystem::rename(zip, bundles / "sprite_assets");
    };
    writeBundle(4);
    novel::testing::TestWorld world({.content = folder.path()});
    ASSERT_TRUE(world.start("Main_Splash"));
    world.frames(2);
    auto* controller = novel::GameController::find(world.engine());
    ASSERT_NE(controller, nullptr);
    // The picture is used once before the bundle changes. Otherwise the width of 8 below would not
    // prove that a picture already in use gets replaced.
    ASSERT_TRUE(controller->getActorSprite("1001"));
    EXPECT_EQ(controller->getActorSprite("1001")->width(), 4);

    writeBundle(8);
    // An empty result means the reload succeeded.
    EXPECT_FALSE(novel::reloadRunningStory(world.engine()).has_value());
    ASSERT_TRUE(controller->getActorSprite("1001"));
    EXPECT_EQ(controller->getActorSprite("1001")->width(), 8);

    // The index breaks off with its routes and game elements still open, while the chapter file
    // stays intact.
    folder.write("Resources/XML/main.xml", "<game><gameID>7</gameID><routes>");
    // Comparing addresses shows that the very same loader is kept, not an equal one built again.
    auto* before = controller->gameDataLoader.get();
    auto error = novel::reloadRunningStory(world.engine());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->file, "XML/main");
    EXPECT_EQ(controller->gameDataLoader.get(), before) << "the story in play stays";
    EXPECT_TRUE(controller->gameDataLoader->findChapter(43));
}

} // namespace
