// The menu decorations: star pulses stay within their bounds, stars draw their own
// parameters, text boxes follow their text.
#include "menu_world.h"

#include "engine/core/engine.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "kit/twinkle_star.h"
#include "menus/screen_size.h"
#include "menus/text_fitter.h"

#include <gtest/gtest.h>

#include <set>

// Runs real menu scenes, or a bare engine holding one star, advances time in chosen steps and
// reads the components' fields back. The star tests look straight at the drawn parameters and the
// running scale and angle. The text and screen tests compare a box or a view size with what the
// label or the options say it must be.
TEST(TwinkleStar, SizeFactorStaysWithinItsBoundsOnceItHasPulsed)
{
    auto world = novel::testing::freshWorld();
    // The gallery's chooser: a night sky with its twinkling stars.
    ASSERT_TRUE(world->start("Main_ImageChoose"));
    world->frames(1);
    auto stars = world->engine().roots();
    std::vector<novel::TwinkleStar*> found;
    for (auto* root : stars)
        if (auto* star = root->getComponent<novel::TwinkleStar>())
            found.push_back(star);
    ASSERT_GE(found.size(), 2u);
    // A set of bool holds at most two values, so a size of 2 further down means both a turning and
    // a still star were found.
    std::set<bool> turning;
    for (auto* star : found) {
        EXPECT_GE(star->_scaleStartSize, 0.1f);
        EXPECT_LE(star->_scaleStartSize, 0.5f);
        EXPECT_LE(star->_scaleMinSize, star->_scaleMaxSize);
        turning.insert(star->_rotate);
    }
    EXPECT_EQ(turning.size(), 2u) << "independent draws: some stars turn, some do not";

    // Pulses come every 0.1 to 5 seconds; after 6 seconds each star has pulsed.
    for (int step = 0; step < 60; ++step) {
        world->seconds(0.1);
        // Steps 0 to 49 cover the first 5 seconds, the longest wait for a pulse. Checks begin at
        // step 50, when 5.1 seconds have passed, because the scale is promised to be in bounds
        // only after a pulse.
        if (step < 50)
            continue;
        for (auto* star : found) {
            EXPECT_GE(star->_scaleCurrScale, star->_scaleMinSize);
            EXPECT_LE(star->_scaleCurrScale, star->_scaleMaxSize);
        }
    }
}

TEST(TwinkleStar, ATurningStarTurnsTwoDegreesASecond)
{
    engine::Engine e;
    e.scenes().add("S", [](engine::Engine& engine) {
        auto& star = engine.createObject("Star");
        star.addComponent<novel::TwinkleStar>();
    });
    ASSERT_TRUE(e.startScene("S"));
    e.step(0.0);
    auto* star = e.findObject("Star")->getComponent<novel::TwinkleStar>();
    star->_rotate = true;
    star->_rotateForwards = false;
    float before = e.findObject("Star")->transform().localEulerAngles().z;
    for (int i = 0; i < 10; ++i)
        e.step(0.1);
    // Ten steps of 0.1 seconds make one second, so the angle falls by 2. The raw difference is
    // compared, so the angle must not wrap: from 0 it reads -2, not 358.
    EXPECT_NEAR(e.findObject("Star")->transform().localEulerAngles().z - before, -2.0f, 1e-3);
}

TEST(TextFitter, TheBoxGrowsWithItsText)
{
    auto world = novel::testing::freshWorld();
    ASSERT_TRUE(world->start("Main_Help"));
    world->frames(1);
    auto* text = world->find("HelpText");
    auto* label = text->getComponent<engine::Label>();
    auto* rect = text->getComponent<engine::RectTransform>();
    float before = rect->sizeDelta.y;
    EXPECT_FLOAT_EQ(before, label->preferredHeight());
    label->setText(label->text + "\nOne more line.");
    world->frames(1);
    EXPECT_GT(rect->sizeDelta.y, before);
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, label->preferredHeight());
}

TEST(ScreenSize, IsTheCameraViewInWorldUnits)
{
    novel::testing::WorldOptions options;
    options.width = 1920;
    options.height = 1080;
    auto world = novel::testing::freshWorld(options);
    ASSERT_TRUE(world->start("Main_Help"));
    // 1080 pixels over 10.8 units is 100 pixels a unit, and 1920 / 100 gives the width of 19.2.
    EXPECT_NEAR(novel::ScreenSize::GetScreenToWorldHeight(), 10.8f, 1e-4);
    EXPECT_NEAR(novel::ScreenSize::GetScreenToWorldWidth(), 19.2f, 1e-4);
}
