// Every menu and gallery screen at every view shape: texts fit their boxes (real font),
// and no text or control is outside the view or lies over another.
#include "menu_world.h"
#include "support/layout_check.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/label.h"
#include "kit/message_box_screen.h"
#include "online/session_token.h"

#include <gtest/gtest.h>

namespace {

bool isMenuScene(const std::string& name) { return name.starts_with("Main_") || name.starts_with("Gallery_"); }

// A view shape, and a step of the menus' text size: the large step must not break a
// layout either (the small one only shrinks text).
class MenuLayout : public ::testing::TestWithParam<std::tuple<std::pair<int, int>, int>> {};

TEST_P(MenuLayout, EveryScreenReadsWell)
{
    auto [width, height] = std::get<0>(GetParam());
    novel::testing::WorldOptions options;
    options.width = width;
    options.height = height;
    auto world = novel::testing::freshWorld(options);
    // A long name in two scripts, as a player may type it.
    novel::testing::storeName("Zoë秋", "Takahashi-Nakamura");
    engine::Prefs::setInt("MenuTextSize", std::get<1>(GetParam()));
    for (const auto& scene : world->engine().scenes().names()) {
        if (!isMenuScene(scene) || scene == "Main_IntroMovie")
            continue;
        world->script("load " + scene);
        world->frames(2);
        for (const std::string& problem : novel::testing::layoutProblems(world->engine()))
            ADD_FAILURE() << scene << " at " << width << "x" << height << ": " << problem;
    }
    // The main menu with the account panel open beside the menu column.
    world->script("load Main_Menu");
    world->frames(2);
    ASSERT_TRUE(world->click("OnClickLogin"));
    world->frames(2);
    engine::Object* panel = world->find("LoginPanel");
    ASSERT_TRUE(panel && panel->activeInHierarchy());
    for (const std::string& problem : novel::testing::layoutProblems(world->engine()))
        ADD_FAILURE() << "main menu with the account panel open at " << width << "x" << height << ": " << problem;

    // The message box over the main menu, with the longest message the game shows.
    world->script("load Main_Menu");
    world->frames(2);
    for (auto* root : world->engine().roots())
        if (auto* screen = root->getComponent<novel::MessageBoxScreen>())
            screen->showMessage("Registration",
                                "Registration failed for an unknown reason please contact Quendra Support.");
    world->frames(1);
    engine::Object* box = world->find("MessageBox");
    ASSERT_TRUE(box && box->activeInHierarchy());
    for (const std::string& problem : novel::testing::layoutProblems(world->engine(), box))
        ADD_FAILURE() << "message box at " << width << "x" << height << ": " << problem;
}

TEST(MenuLayoutResize, AScreenLaysItselfOutAgainWhenTheViewChangesShape)
{
    auto world = novel::testing::freshWorld();
    novel::testing::storeName("Zoë秋", "Takahashi-Nakamura");
    for (const char* scene : {"Main_Menu", "Main_Settings", "Main_CharacterChoose", "Main_Sorei_Chapters_Main"}) {
        world->engine().setScreenSize(1920, 1080);
        world->script(std::string("load ") + scene);
        world->frames(2);
        for (auto [width, height] : novel::testing::viewShapes()) {
            world->engine().setScreenSize(width, height);
            world->frames(2);
            for (const std::string& problem : novel::testing::layoutProblems(world->engine()))
                ADD_FAILURE() << scene << " resized to " << width << "x" << height << ": " << problem;
            // Turned upright, the screen takes its tall arrangement and its text size too.
            if (width == 720 && height == 1280) {
                auto smallest = novel::testing::smallestText(world->engine());
                EXPECT_GE(smallest.pixels, 23.5f) << scene << " turned upright: " << smallest.what;
            }
        }
    }
}

// The season screen's turning star sits wholly inside the view, on every shape and after
// the view changes shape (it is a world sprite, which the checks above do not see).
TEST(MenuLayoutResize, TheSeasonStarStaysInView)
{
    auto world = novel::testing::freshWorld();
    world->engine().setScreenSize(1920, 1080);
    world->script("load Main_Season");
    world->frames(2);
    engine::Object* star = world->find("SpinningStar");
    ASSERT_TRUE(star);
    for (auto [width, height] : novel::testing::viewShapes()) {
        world->engine().setScreenSize(width, height);
        world->frames(2);
        auto* camera = engine::Camera::main();
        ASSERT_TRUE(camera);
        // The star's picture spans about a world unit at its scale; its centre must lie at
        // least that far inside every edge.
        const float margin = height / (2 * camera->orthographicSize);
        const engine::Vec2 at = camera->worldToScreen(star->transform().position());
        EXPECT_TRUE(at.x >= margin && at.x <= width - margin && at.y >= margin && at.y <= height - margin)
            << width << "x" << height << ": star at " << at.x << "," << at.y;
    }
}

// Upright, on a phone-sized view, every menu text reads at a glance: none is drawn
// smaller than 24 pixels (a wide 1280x720 view draws the menus' small text so), on
// every screen and in every state of the account panel.
TEST(MenuTallView, EveryTextReadsAtPhoneSize)
{
    constexpr float kFloor = 23.5f; // 24 pixels, less rounding
    for (auto [width, height] : {std::pair {720, 1280}}) {
        novel::testing::WorldOptions options;
        options.width = width;
        options.height = height;
        auto world = novel::testing::freshWorld(options);
        novel::testing::storeName("Zoë秋", "Takahashi-Nakamura");
        // Copied by name: clang 14 cannot capture a structured binding.
        auto check = [&, width = width, height = height](const std::string& what) {
            auto smallest = novel::testing::smallestText(world->engine());
            EXPECT_GE(smallest.pixels, kFloor) << what << " at " << width << "x" << height << ": " << smallest.what
                                               << " is drawn at " << smallest.pixels << " px";
        };
        for (const auto& scene : world->engine().scenes().names()) {
            if (!(isMenuScene(scene) || scene.starts_with("Game_Play_")) || scene == "Main_IntroMovie")
                continue;
            world->script("load " + scene);
            world->frames(2);
            check(scene);
        }
        // Each form of the account panel, and the message box.
        for (const char* form : {"", "OnClickRegisterLogin", "OnClickForgotPassword"}) {
            world->script("load Main_Menu");
            world->frames(2);
            ASSERT_TRUE(world->click("OnClickLogin"));
            if (*form) {
                ASSERT_TRUE(world->click(form));
            }
            world->frames(2);
            check(std::string("the account panel ") + form);
        }
        // A logged-in player holds a session token beside the id, as a real login leaves them.
        engine::Prefs::setInt("id", 7);
        engine::Prefs::setString("username", "harbour_keeper");
        novel::SessionToken::store("layout-test-token");
        world->script("load Main_Menu");
        world->frames(2);
        ASSERT_TRUE(world->click("OnClickLogin"));
        world->frames(2);
        check("the account panel logged in");
        for (auto* root : world->engine().roots())
            if (auto* screen = root->getComponent<novel::MessageBoxScreen>())
                screen->showMessage("Registration",
                                    "Registration failed for an unknown reason please contact Quendra Support.");
        world->frames(1);
        check("the message box");
        engine::Prefs::setInt("id", 0);
    }
}

TEST(MenuTextSize, StepsScaleTheMenuLabels)
{
    auto world = novel::testing::freshWorld();
    novel::testing::storeName("Aki", "Mori");
    ASSERT_TRUE(world->start("Main_Settings"));
    world->frames(2);
    auto size = [&](const char* name) { return world->find(name)->getComponent<engine::Label>()->fontSize; };
    const int built = size("Text speed");
    ASSERT_TRUE(world->click("ClickMenuTextSize3"));
    world->frames(1);
    EXPECT_EQ(engine::Prefs::getInt("MenuTextSize"), 2);
    EXPECT_GT(size("Text speed"), built);
    ASSERT_TRUE(world->click("ClickMenuTextSize1"));
    world->frames(1);
    EXPECT_LT(size("Text speed"), built);
    // The next screen is built at the chosen size.
    world->script("load Main_Menu");
    world->frames(2);
    const int small = world->find("onStartGameClick")->findChild("Text")->getComponent<engine::Label>()->fontSize;
    ASSERT_TRUE(world->click("onSettingsClick"));
    world->frames(2);
    ASSERT_TRUE(world->click("ClickMenuTextSize2"));
    world->script("load Main_Menu");
    world->frames(2);
    EXPECT_LT(small, world->find("onStartGameClick")->findChild("Text")->getComponent<engine::Label>()->fontSize);
}

INSTANTIATE_TEST_SUITE_P(Shapes, MenuLayout,
                         ::testing::Combine(::testing::ValuesIn(novel::testing::viewShapes()), ::testing::Values(1, 2)),
                         [](const auto& test) {
                             const auto& shape = std::get<0>(test.param);
                             return std::to_string(shape.first) + "x" + std::to_string(shape.second) + "_text" +
                                 std::to_string(std::get<1>(test.param));
                         });

} // namespace
