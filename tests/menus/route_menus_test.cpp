// Route selection, the story menus and the chapter lists: which buttons exist, which
// show, and the play position each one stores.
#include "menu_world.h"

#include "app/game_controller.h"
#include "core/persistent_objects.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/label.h"
#include "menus/chapter_list_tables.h"
#include "menus/main_character_choose_controller.h"

#include <gtest/gtest.h>

using engine::Prefs;
using novel::MenuBackButton;
using novel::testing::freshWorld;

namespace {

// One row of the start table: the scene to open, the button to click there, and the position
// expected in the prefs afterwards. A series of 0 marks a row whose exact scene is not pinned
// down; the test then asks just for some non-zero saved scene.
struct Start {
    const char* scene;
    const char* button;
    int chapter, series, sceneId;
};

// Start positions come from the chapter catalogue.
const Start kStarts[] = {
    {"Main_Sorei_Chapters_Main", "OnClickPrologue", 41, 294, 64684},
    {"Main_Sorei_Chapters_Main", "OnClickChapter1", 43, 301, 65514},
    {"Main_Sorei_Chapters_Main", "OnClickChapter15", 61, 531, 67083},
    {"Main_Yorito_Chapters_Epilogue", "OnClickChapter1", 482, 0, 0},
    {"Main_Yorito_Chapters_Epilogue", "OnClickChapter2", 493, 0, 0},
    {"Main_Yorito_Chapters_Epilogue", "OnClickChapter3", 494, 0, 0},
    {"Main_Tomaru_Chapters_Main", "OnClickChapterBad", 438, 0, 0},
    {"Main_Sorei_Story", "OnClickSecretPlay", 341, 2221, 68444},
    {"Main_Nagimori_Story", "OnClickMainChapter1", 480, 0, 0},
};

} // namespace

// Runs each row in its own world, so a position saved by one row's click belongs to that row's
// check. The first row, for example, clicks OnClickPrologue and expects chapter 41, series 294 and
// scene 64684.
TEST(ChapterLists, EachButtonStoresItsChapterStartAndOpensPlay)
{
    for (const auto& s : kStarts) {
        SCOPED_TRACE(std::string(s.scene) + " " + s.button);
        auto world = freshWorld();
        // Seeded with a value that is neither 0 nor the fallback, so the 0 read after the click
        // must have been written by opening the chapter.
        Prefs::setInt("GameMusicPlaying", 7);
        ASSERT_TRUE(world->start(s.scene));
        world->frames(1);
        ASSERT_TRUE(world->click(s.button));
        // The fallback of -1 keeps a missing key from passing as the expected 0.
        EXPECT_EQ(Prefs::getInt("GameMusicPlaying", -1), 0);
        EXPECT_EQ(Prefs::getInt("SavedChapterId"), s.chapter);
        if (s.series != 0) {
            EXPECT_EQ(Prefs::getInt("SavedSceneSeriesId"), s.series);
            EXPECT_EQ(Prefs::getInt("SavedSceneId"), s.sceneId);
        } else {
            // Rows without a known series still have to store a place to start; a chapter saved
            // with scene 0 fails here.
            EXPECT_NE(Prefs::getInt("SavedSceneId"), 0);
        }
        EXPECT_EQ(world->scene(), "Game_Play");
    }
}

// The season screen starts the same prologue position as the Sorei list, 41, 294 and 64684, but
// must leave the music flag as it found it. The chapter lists set that flag to 0, so the two ways
// into play cannot share that step unchanged.
TEST(SeasonScreen, PrologueKeepsTheMusicFlag)
{
    auto world = freshWorld();
    Prefs::setInt("GameMusicPlaying", 7);
    ASSERT_TRUE(world->start("Main_Season"));
    world->frames(1);
    ASSERT_TRUE(world->click("onStartGameClick"));
    EXPECT_EQ(Prefs::getInt("GameMusicPlaying"), 7);
    EXPECT_EQ(Prefs::getInt("SavedChapterId"), 41);
    EXPECT_EQ(Prefs::getInt("SavedSceneSeriesId"), 294);
    EXPECT_EQ(Prefs::getInt("SavedSceneId"), 64684);
    EXPECT_EQ(world->scene(), "Game_Play");
}

// Compares each scene with its table in both directions: a button the table knows but the scene
// lacks fails, and so does a button in the scene that the table does not know.
TEST(ChapterLists, OnlyTheTablesButtonsExistAndEndingsShowFromTheFirstVisit)
{
    for (const auto& list : novel::kChapterLists) {
        SCOPED_TRACE(std::string(list.scene));
        auto world = freshWorld();
        ASSERT_TRUE(world->start(std::string(list.scene)));
        world->frames(1);
        for (int n = 1; n <= 24; ++n) {
            std::string handler = "OnClickChapter" + std::to_string(n);
            // chapterForButton gives 0 for a handler the list has no chapter for, so both sides of
            // the comparison answer whether this number belongs to the list.
            EXPECT_EQ(world->find(handler, true) != nullptr, novel::chapterForButton(list, handler) != 0) << handler;
        }
        for (const char* ending : {"HappyEnding", "NormalEnding", "BadEnding"}) {
            // An absent ending button and a hidden one count the same here. What matters is that
            // lists with endings show all three in a world where nothing has been played yet.
            auto* o = world->find(ending, true);
            EXPECT_EQ(o != nullptr && o->activeInHierarchy(), list.hasEndingButtons) << ending;
        }
    }
}

TEST(StoryMenus, ShowAndHideTheirStoryButtons)
{
    // The string is read by position against the buttons array below: "MhES" has 'h' at index 1,
    // so OnClickHisPOVOpen must not show in that scene while the other three do. Any character
    // other than '-' and 'h' means shown; the letters are there for the reader.
    struct Case {
        const char* scene;
        const char* shown; // one letter per button: Main, Pov, Epilogue, Secret; '-' absent, 'h' hidden
    };
    const Case cases[] = {
        {"Main_Sorei_Story", "MPES"},
        {"Main_Nagimori_Story", "MhES"},
        {"Main_Hirune_Story", "hhhh"},
        {"Main_Mizuha_Story", "----"},
    };
    // The order must match the letters in the shown strings, since both are indexed by the same i.
    const char* buttons[] = {"OnClickMainStoryOpen", "OnClickHisPOVOpen", "OnClickEpilogueOpen", "OnClickSecretPlay"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        auto world = freshWorld();
        ASSERT_TRUE(world->start(c.scene));
        world->frames(1);
        for (int i = 0; i < 4; ++i) {
            auto* o = world->find(buttons[i], true);
            if (c.shown[i] == '-')
                EXPECT_EQ(o, nullptr) << buttons[i];
            else
                EXPECT_EQ(o && o->activeInHierarchy(), c.shown[i] != 'h') << buttons[i];
        }
    }
}

// Follows the back stack down two levels and up one. Opening a story pushes the character screen,
// opening a list pushes the story menu, and the back click has to land on the story menu.
TEST(StoryMenus, ListsReturnToTheirStoryMenu)
{
    auto world = freshWorld();
    ASSERT_TRUE(world->start("Main_CharacterChoose"));
    world->frames(1);
    // Two taps within one frame push the character screen once.
    auto* chooser = world->find("MainCharacterChooseController")->getComponent<novel::MainCharacterChooseController>();
    // Called directly on the controller, with no frame stepped between the two calls, so the
    // second arrives while the first scene change is still waiting. The stack checked further down
    // would hold Main_CharacterChoose twice if both calls pushed.
    chooser->openStory("Main_Tomaru_Story");
    chooser->openStory("Main_Tomaru_Story");
    world->frames(1);
    ASSERT_EQ(world->scene(), "Main_Tomaru_Story");
    ASSERT_TRUE(world->click("OnClickHisPOVOpen"));
    EXPECT_EQ(world->scene(), "Main_Tomaru_Chapters_POV");
    EXPECT_EQ(MenuBackButton::scenes(), (std::vector<std::string> {"Main_CharacterChoose", "Main_Tomaru_Story"}));
    ASSERT_TRUE(world->click("onBackClick"));
    EXPECT_EQ(world->scene(), "Main_Tomaru_Story");
}

// The order carries the test: the scene is started, the player is then turned down to 0.01, and
// the next frame must bring it back to the stored 0.6. A menu that set the volume just once while
// loading would leave it at 0.01.
TEST(StoryMenus, SetTheMenuVolumeOverWhatPlayLeft)
{
    auto world = freshWorld();
    Prefs::setFloat("VolumeLevel", 0.6f);
    ASSERT_TRUE(world->start("Main_Sorei_Story"));
    engine::AudioSource* player = novel::findMusicPlayer(world->engine());
    ASSERT_NE(player, nullptr);
    player->setVolume(0.01f); // what quitting play leaves on the menu player
    world->frames(1);
    EXPECT_FLOAT_EQ(player->volume(), 0.6f);
}

namespace novel::testing {
namespace {

// Loads the same scene twice in one world, first with an empty content folder and then with an
// index in it. The second load must read the file, so a failed first attempt may not be remembered
// as final.
TEST(ChapterLists, TitlesComeFromTheGamesOneLoaderWhichTriesAgainAfterAFailure)
{
    TempFolder content;
    auto world = freshWorld({.content = content.path()});
    // Looks the button up anew on each call, because the scene is loaded again between the two
    // readings and objects from the first load may be gone.
    auto titleOfChapter1 = [&] {
        auto* text = world->find("OnClickChapter1") ? world->find("OnClickChapter1")->findChild("Text") : nullptr;
        return text ? text->getComponent<engine::Label>()->text : std::string("(no button)");
    };
    // No index yet: the button keeps its own title.
    ASSERT_TRUE(world->start("Main_Sorei_Chapters_Main"));
    world->frames(1);
    std::string fallback = titleOfChapter1();

    // The index gives a title to chapter 43, the one OnClickChapter1 stores in this list. It is
    // written after the first load so that load has nothing to read.
    content.write("Resources/XML/main.xml",
                  "<g><routes><r><routeId>1</routeId><stories><s><storyId>10</storyId><chapters>"
                  "<c><chapterId>43</chapterId><storyId>10</storyId><chapterTitle>Harbour Morning</chapterTitle></c>"
                  "</chapters></s></stories></r></routes></g>");
    world->script("load Main_Sorei_Chapters_Main");
    EXPECT_EQ(titleOfChapter1(), "Harbour Morning") << "was " << fallback;
    auto* controller = GameController::find(world->engine());
    ASSERT_TRUE(controller && controller->gameDataLoader);
    // The title alone could come from a loader private to the menu; finding chapter 43 through the
    // game controller shows that the shared one holds the data.
    EXPECT_TRUE(controller->gameDataLoader->findChapter(43));
}

} // namespace
} // namespace novel::testing
