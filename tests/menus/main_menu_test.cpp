// The main menu, the player-name screen and the settings screen.
#include "menu_world.h"

#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_layout.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "kit/choice_highlight.h"
#include "kit/menu_style.h"
#include "menus/main_menu_controller.h"
#include "online/session_token.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using engine::Prefs;
using novel::MenuBackButton;
using novel::testing::freshWorld;
using novel::testing::storeName;

namespace {

// Counts matches by searching again from one past each hit, so overlapping ones count too: "aa" is
// found twice in "aaa". The tests run it over the event log to tell how often something was
// reported.
int count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(MainMenu, WithoutAFullNameGoesToTheNameScreen)
{
    auto world = freshWorld();
    // One missing part is enough to be sent away; the stored first name alone does not keep the
    // menu open.
    storeName("Aki", "");
    ASSERT_TRUE(world->start("Main_Menu"));
    world->frames(1);
    EXPECT_EQ(world->scene(), "Main_PlayerName");
}

TEST(MainMenu, MessagesShowOneAtATimeAndCloseAfterThreeSeconds)
{
    auto world = freshWorld();
    storeName("Aki", "Mori");
    ASSERT_TRUE(world->start("Main_Menu"));
    world->frames(1);
    auto* menu = world->find("MainMenuController")->getComponent<novel::MainMenuController>();
    menu->showMessage("Login", "Welcome back", 10);
    // Sent while the first box is still open, so it is dropped rather than queued: the count below
    // stays at 1 and the text is the first message's.
    menu->showMessage("Login", "Dropped", 10);
    EXPECT_EQ(count(world->events(), "\"event\":\"message\""), 1);
    EXPECT_NE(world->events().find("\"title\":\"Login\",\"text\":\"Welcome back\""), std::string::npos);
    EXPECT_TRUE(world->find("MessageBox")->activeSelf());
    // The two waits bracket the three seconds: the box is still open at 2.9 and closed at 3.1.
    world->seconds(2.9);
    EXPECT_TRUE(world->find("MessageBox", true)->activeSelf());
    world->seconds(0.2);
    // Closing leaves the box in the scene, only inactive, so the lookup has to return inactive
    // objects too; its result is used without a null check.
    EXPECT_FALSE(world->find("MessageBox", true)->activeSelf());
}

TEST(MainMenu, ButtonsPushTheMenuAndOpenTheirScreens)
{
    struct Case {
        const char* button;
        const char* scene;
    };
    const Case cases[] = {
        {"onStartGameClick", "Main_Season"},
        {"onLoadClick", "Main_Load"},
        {"onSettingsClick", "Main_Settings"},
        {"onHelpClick", "Main_Help"},
    };
    // Each button gets a world of its own, so the list of screens to go back to holds just what
    // this one click pushed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto world = freshWorld();
        storeName("Aki", "Mori");
        ASSERT_TRUE(world->start("Main_Menu"));
        world->frames(1);
        ASSERT_TRUE(world->click(c.button));
        EXPECT_EQ(world->scene(), c.scene);
        // Exactly one entry: opening a screen pushes the menu once, and the Back click below
        // relies on that entry to return there.
        EXPECT_EQ(MenuBackButton::scenes(), std::vector<std::string> {"Main_Menu"});
        ASSERT_TRUE(world->click("onBackClick"));
        EXPECT_EQ(world->scene(), "Main_Menu");
    }
}

TEST(MainMenu, LinksOpenTheirAddressesAndQuitEndsTheRun)
{
    // Declared before the world, so it is destroyed after it and the content folder outlives the
    // engine that was pointed at it.
    novel::testing::TempFolder content;
    content.write("Resources/game_settings.json",
                  R"({"links": {"facebookLink": "https://example.org/c", "youtubeLink": "https://example.org/v",
                                "twitterLink": "https://example.org/n", "infoLink": "https://example.org/"}})");
    novel::testing::WorldOptions options;
    options.content = content.path();
    auto world = freshWorld(options);
    storeName("Aki", "Mori");
    ASSERT_TRUE(world->start("Main_Menu"));
    world->frames(1);
    for (const char* link : {"onInfoClick", "onTwitterClick", "onYoutubeClick", "onFacebookClick"})
        EXPECT_TRUE(world->click(link)) << link;
    // One event for each of the four links, so a click that opened nothing, or opened its address
    // twice, changes the count.
    EXPECT_EQ(count(world->events(), "\"event\":\"open_url\""), 4);
    EXPECT_TRUE(world->click("onQuitClick"));
    EXPECT_TRUE(world->engine().quitRequested());
    EXPECT_NE(world->events().find("{\"event\":\"quit\"}"), std::string::npos);
}

TEST(MainMenu, AnEmptyLinkHidesItsButton)
{
    novel::testing::TempFolder content;
    content.write("Resources/game_settings.json",
                  R"({"links": {"facebookLink": "", "youtubeLink": "https://example.invalid/v", "infoLink": ""}})");
    novel::testing::WorldOptions options;
    options.content = content.path();
    auto world = freshWorld(options);
    storeName("Aki", "Mori");
    ASSERT_TRUE(world->start("Main_Menu"));
    world->frames(1);
    std::string reason;
    EXPECT_FALSE(world->click("onFacebookClick", &reason));
    EXPECT_EQ(reason, "hidden");
    // The settings above have no twitterLink at all, and a missing key disables the button just as
    // an empty address does.
    EXPECT_FALSE(world->click("onTwitterClick"));
    EXPECT_TRUE(world->click("onYoutubeClick"));
}

TEST(PlayerName, BothPartsAreNeededAndAreStoredAsTyped)
{
    auto world = freshWorld();
    ASSERT_TRUE(world->start("Main_PlayerName"));
    world->frames(1);
    world->script("type firstName Aki");
    // With only the first name typed, both ways off the screen are refused: Back saves as well, so
    // it makes the same demand as the save button.
    for (const char* control : {"savePlayerName", "onBackClick"}) {
        ASSERT_TRUE(world->click(control));
        EXPECT_EQ(world->scene(), "Main_PlayerName") << control;
        // The warning closes after three seconds. Without this wait the second click's warning
        // would meet an open box and be dropped, and the count below would be 1 instead of 2.
        world->seconds(3.1); // let the warning close itself
    }
    EXPECT_EQ(count(world->events(), "\"title\":\"Warning\",\"text\":\"Please enter a player first and last name.\""),
              2);
    // A refused save stores nothing, not even the part that was filled in, so no half name is left
    // behind.
    EXPECT_FALSE(Prefs::hasKey("firstName"));

    // A single space passes as a last name and is stored untrimmed: the screen asks for a field
    // that is not empty, not for a visible name.
    world->find("lastName")->getComponent<engine::InputField>()->setText(" ");
    ASSERT_TRUE(world->click("savePlayerName"));
    EXPECT_EQ(world->scene(), "Main_Menu");
    EXPECT_EQ(Prefs::getString("firstName"), "Aki");
    EXPECT_EQ(Prefs::getString("lastName"), " ");
    // Saved and done with: Back from later screens does not lead here again.
    EXPECT_TRUE(MenuBackButton::scenes().empty());
}

TEST(PlayerName, FromSettingsBackReturnsToSettings)
{
    auto world = freshWorld();
    storeName("Aki", "Mori");
    ASSERT_TRUE(world->start("Main_Settings"));
    world->frames(1);
    ASSERT_TRUE(world->click("OnClickChangePlayerName"));
    ASSERT_EQ(world->scene(), "Main_PlayerName");
    world->frames(1);
    // Only the last name is typed. Leaving needs both parts, so the first name has to come from
    // the stored "Aki" that the screen filled in.
    world->script("type lastName Sato");
    ASSERT_TRUE(world->click("onBackClick"));
    EXPECT_EQ(world->scene(), "Main_Settings");
    EXPECT_EQ(Prefs::getString("lastName"), "Sato");
}

TEST(Settings, ButtonsAndSlidersWriteTheirKeys)
{
    auto world = freshWorld();
    // Stored before the scene starts, because the slider takes its value when the screen is built;
    // the inspection below then reports 0.25.
    Prefs::setFloat("VolumeLevel", 0.25f);
    ASSERT_TRUE(world->start("Main_Settings"));
    world->frames(1);
    world->script("inspect VolumeSlider");
    EXPECT_NE(world->events().find("\"value\":0.25"), std::string::npos);
    // Putting a slider at its starting value must not count as the player moving it, or opening
    // the screen would store defaults as if they had been chosen.
    EXPECT_FALSE(Prefs::hasKey("DialogAlpha")) << "showing the stored values writes nothing";

    struct Case {
        const char* button;
        const char* key;
        float value;
    };
    const Case cases[] = {
        {"ClickTextSpeed1", "DialogSpeed", 30}, {"ClickTextSpeed2", "DialogSpeed", 40},
        {"ClickTextSpeed3", "DialogSpeed", 60}, {"ClickFontSize1", "FontSize", 40},
        {"ClickFontSize2", "FontSize", 48},     {"ClickFontSize3", "FontSize", 54},
        {"ClickFontSize4", "FontSize", 60},
    };
    // Tells whether a button carries the accent colour. It runs a frame first, so that the
    // highlight has caught up with the last click, and compares red and green only.
    auto marked = [&](const char* button) {
        world->frames(1);
        auto* image = world->find(button)->getComponent<engine::Image>();
        return image->color.r == novel::menu_style::kButtonAccent.r &&
            image->color.g == novel::menu_style::kButtonAccent.g;
    };
    EXPECT_TRUE(marked("ClickTextSpeed1")) << "with no stored speed, the one the play screen starts at";
    EXPECT_TRUE(marked("ClickFontSize2")) << "the default size";
    for (const auto& c : cases) {
        ASSERT_TRUE(world->click(c.button));
        // The font size is stored as an integer and the text speed as a float, so each key has to
        // be read back by its own type.
        float stored = std::string(c.key) == "FontSize" ? float(Prefs::getInt(c.key)) : Prefs::getFloat(c.key);
        EXPECT_EQ(stored, c.value) << c.button;
        // The present choice is marked, and only it in its row.
        for (const auto& other : cases) {
            // Entries sharing a key form one row. After ClickTextSpeed2 the three speed buttons
            // are checked and only the second may be marked; the font buttons are skipped. The
            // entry's address decides which one was chosen, since a value alone would not do: 40
            // occurs in both rows.
            if (std::string(other.key) == c.key) {
                EXPECT_EQ(marked(other.button), &other == &c) << c.button << " chosen, " << other.button;
            }
        }
    }
    world->script("slide VolumeSlider 0.8");
    world->script("slide TextAlphaSlider 0.3");
    EXPECT_FLOAT_EQ(Prefs::getFloat("VolumeLevel"), 0.8f);
    EXPECT_FLOAT_EQ(Prefs::getFloat("DialogAlpha"), 0.3f);
}

TEST(MainMenu, ALoggedInPlayerUploadsAtOnceAndDownloadsTwoSecondsLater)
{
    int uploads = 0, downloads = 0;
    // Each world installs the account panel's hooks; these count instead.
    auto countingWorld = [&](int id) {
        auto world = freshWorld();
        auto& hooks = novel::MainMenuController::accountHooks();
        hooks.startUpload = [&](novel::AccountPanelHost&) { ++uploads; };
        hooks.LoadPlayerStateOnline = [&](novel::AccountPanelHost&) { ++downloads; };
        storeName("Aki", "Mori");
        Prefs::setInt("id", id);
        // A logged-in player holds a session token beside the id.
        if (id > 0)
            novel::SessionToken::store("main-menu-test-token");
        // The counters are shared by all the worlds of this test, so each world starts them from
        // zero.
        uploads = downloads = 0;
        return world;
    };

    for (bool leaveEarly : {false, true}) {
        SCOPED_TRACE(leaveEarly ? "leaving after one second" : "staying");
        auto world = countingWorld(17);
        ASSERT_TRUE(world->start("Main_Menu"));
        world->frames(1);
        // The upload needs no delay: one frame after the menu starts it has been asked for, once.
        EXPECT_EQ(uploads, 1);
        world->seconds(1.0);
        if (leaveEarly) {
            ASSERT_TRUE(world->click("onStartGameClick"));
        }
        // Brings the total to 2.2 seconds, just past the two-second delay. A player who stayed
        // gets one download; for one who left at 1.0 second the pending download must have ended
        // with the menu, so the count stays 0.
        world->seconds(1.2);
        EXPECT_EQ(downloads, leaveEarly ? 0 : 1);
    }

    auto world = countingWorld(0);
    ASSERT_TRUE(world->start("Main_Menu"));
    // Longer than the delay, so a download wrongly planned for a player with id 0 would have shown
    // up by now.
    world->seconds(2.5);
    EXPECT_EQ(uploads + downloads, 0);
    // The hooks outlive this test, while the counting functions refer to its local counters.
    // Clearing them keeps a later caller from writing to variables that no longer exist.
    novel::MainMenuController::accountHooks() = {};
}

TEST(MainMenu, SavedProgressKeptAsideAsCorruptIsToldOnce)
{
    novel::testing::TempFolder data;
    // A page of x's lacks the header every SQLite file begins with, so the store cannot be opened
    // as a database and has to be set aside.
    data.write("prefs.sqlite3", std::string(4096, 'x'));
    novel::testing::WorldOptions options;
    options.data = data.path();
    auto world = freshWorld(options);
    storeName("Aki", "Mori");
    ASSERT_TRUE(world->start("Main_Menu"));
    world->frames(1);
    EXPECT_EQ(count(world->events(), "\"event\":\"message\""), 1) << world->events();
    // The expected text stops at the dot after the file name, so what follows it in the message is
    // left unchecked.
    EXPECT_NE(world->events().find("\"title\":\"Saved progress\",\"text\":\"Saved progress could not be read and was "
                                   "kept aside as prefs.sqlite3."),
              std::string::npos)
        << world->events();
    // Outlasts the three seconds a message stays up, so an open box cannot be the reason why no
    // second message is counted.
    world->seconds(4);
    ASSERT_TRUE(world->start("Main_Menu"));
    world->frames(1);
    EXPECT_EQ(count(world->events(), "\"event\":\"message\""), 1) << "told once";
}

TEST(MainMenu, PlayThatCannotReadTheStoryIndexSaysWhereOnTheMenu)
{
    novel::testing::TempFolder content;
    // The bad number stands on the third line, which is where the message's "XML/main:3" comes
    // from. The text also breaks off with elements still open, yet the report names the routeId,
    // the fault met first.
    content.write("Resources/XML/main.xml", "<game><gameID>1</gameID>\n<routes>\n<route><routeId>abc</routeId>\n");
    novel::testing::WorldOptions options;
    options.content = content.path();
    auto world = freshWorld(options);
    storeName("Aki", "Mori");
    Prefs::setInt("SavedChapterId", 41);
    Prefs::setInt("SavedSceneSeriesId", 294);
    Prefs::setInt("SavedSceneId", 64684);
    ASSERT_TRUE(world->start("Game_Play"));
    world->frames(3);
    EXPECT_EQ(world->scene(), "Main_Menu");
    EXPECT_NE(world->events().find(
                  "\"title\":\"Story\",\"text\":\"The story could not be read: XML/main:3: <routeId> holds "),
              std::string::npos)
        << world->events();
}

namespace {

// The caption sizes of each row of choices on the screen, one set a row.
std::vector<std::set<int>> rowCaptionSizes(novel::testing::TestWorld& world)
{
    // Visits every object under every root, parents before children, and opens a new set at each
    // ChoiceHighlight. Captions of equal size collapse into one entry, so a set of size 1 means
    // that the row is even.
    std::vector<std::set<int>> rows;
    std::function<void(engine::Object&)> visit = [&](engine::Object& o) {
        if (auto* row = o.getComponent<novel::ChoiceHighlight>()) {
            std::set<int> sizes;
            for (auto& choice : row->choices)
                if (auto* text = choice.button->object().findChild("Text"))
                    sizes.insert(text->getComponent<engine::Label>()->shownFontSize());
            rows.push_back(sizes);
        }
        for (auto& child : o.children())
            visit(*child);
    };
    for (auto* root : world.engine().roots())
        visit(*root);
    return rows;
}

} // namespace

// A row's buttons read as one row: their captions keep one size at every text size and
// on every shape, even where the longest caption has to give way.
TEST(Settings, ARowsCaptionsKeepOneSizeAtEveryTextSize)
{
    for (auto [width, height] : {std::pair {1280, 720}, std::pair {720, 1280}, std::pair {960, 720}})
        for (int step = 0; step < 3; ++step) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " step " + std::to_string(step));
            novel::testing::WorldOptions options;
            options.width = width;
            options.height = height;
            auto world = freshWorld(options);
            storeName("Aki", "Mori");
            engine::Prefs::setInt("MenuTextSize", step);
            ASSERT_TRUE(world->start("Main_Settings"));
            world->frames(2);
            auto rows = rowCaptionSizes(*world);
            // Pins the number of rows, because the loop below would pass without checking anything
            // if no row were found.
            EXPECT_EQ(rows.size(), 3u);
            for (auto& sizes : rows)
                EXPECT_EQ(sizes.size(), 1u) << *sizes.begin() << ".." << *sizes.rbegin();
        }
}

// On every shape the game's name is whole inside the view and the artwork fills it.
TEST(MainMenu, TheNameIsWholeAndTheArtworkFillsEveryShape)
{
    for (auto [width, height] : {std::pair {1680, 720}, std::pair {1280, 720}, std::pair {1024, 768},
                                 std::pair {1080, 1080}, std::pair {720, 1280}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        novel::testing::WorldOptions options;
        options.width = width;
        options.height = height;
        auto world = freshWorld(options);
        storeName("Aki", "Mori");
        ASSERT_TRUE(world->start("Main_Menu"));
        world->frames(2);
        ASSERT_TRUE(world->find("GameTitle"));
        auto* title = world->find("GameTitle")->getComponent<engine::Label>();
        ASSERT_EQ(title->text, "Lanterns of Umikaze");
        auto* rect = title->getComponent<engine::RectTransform>();
        auto* canvas = rect->canvas();
        const engine::Rect r = rect->worldRect();
        // The rectangle is in canvas units and the view in pixels, so both corners are converted
        // before they are compared with the width and height.
        const engine::Vec2 topLeft = canvas->canvasToScreen({r.x, r.y});
        const engine::Vec2 bottomRight = canvas->canvasToScreen({r.x + r.width, r.y + r.height});
        EXPECT_GE(topLeft.x, 0);
        EXPECT_GE(topLeft.y, 0);
        EXPECT_LE(bottomRight.x, float(width));
        EXPECT_LE(bottomRight.y, float(height));
        // A box inside the view does not prove that its text is, as a long line can run past its
        // box. This compares the measured line, at the size drawn, with the box; both are in
        // canvas units, so nothing is converted.
        EXPECT_LE(engine::TextMeasure::width(title->text, title->shownFontSize()), r.width);

        auto* art = world->find("Background")->getComponent<engine::SpriteRenderer>();
        auto* camera = engine::Camera::main();
        ASSERT_TRUE(art && camera);
        const engine::Bounds b = art->bounds();
        // The orthographic size is half the view's height. With a size of 5, a 1280x720 view is 10
        // units high and 10 * 16 / 9, about 17.8, wide.
        const float viewHeight = 2 * camera->orthographicSize, viewWidth = viewHeight * camera->aspect();
        // The small allowance lets artwork scaled to fit the view exactly pass despite float
        // rounding.
        EXPECT_GE(b.size.x + 1e-3f, viewWidth);
        EXPECT_GE(b.size.y + 1e-3f, viewHeight);
    }
}

// The help screen tells every reading control, and its text follows the menus' text size
// while staying inside the view.
TEST(Help, TellsEveryControlAndFollowsTheTextSize)
{
    // Kept outside the loop because each step builds a new world; the three sizes can be compared
    // only after the last one.
    int sizes[3] = {};
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE("text size step " + std::to_string(step));
        auto world = freshWorld();
        storeName("Aki", "Mori");
        engine::Prefs::setInt("MenuTextSize", step);
        ASSERT_TRUE(world->start("Main_Help"));
        world->frames(3);
        auto* text = world->find("HelpText")->getComponent<engine::Label>();
        // The space after V makes the search find the key's name standing alone, not a capital V
        // that begins a word.
        for (const char* control :
             {"Auto", "Skip", "not read before", "Ctrl", "PageUp", "Log", "1 to 9", "F11", "F12", "V ", "Escape"})
            EXPECT_NE(text->text.find(control), std::string::npos) << control;
        sizes[step] = text->shownFontSize();
        auto* rect = text->getComponent<engine::RectTransform>();
        const engine::Rect r = rect->worldRect();
        // Adds the height the text needs at the drawn size to the top of its box. Checking the
        // box's own bottom edge would miss lines that spill out below it.
        EXPECT_LE(r.y + engine::TextMeasure::preferredHeight(text->text, sizes[step], r.width), 1080.f);
    }
    // Strictly rising sizes show that shrinking the text to fit has not flattened two steps into
    // one.
    EXPECT_LT(sizes[0], sizes[1]);
    EXPECT_LT(sizes[1], sizes[2]);
}
