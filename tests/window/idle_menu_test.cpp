// An idle menu screen (artwork, buttons, twinkling stars) sends the display only the
// few pixels its stars change, a few times a second, not the whole view every frame.
// Counted in presented pixels and frames per second of game time, so the machine's
// speed does not matter.
#include "support/test_world.h"

#include "engine/render/picture.h"
#include "engine/render/sdl/offscreen_backend.h"
#include "engine/render/sdl/window.h"
#include "state/name.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct IdleCase {
    const char* scene;
    bool named; // with a player name the main menu stays; without, it asks for one
    const char* shownScene;
};

class IdleMenu : public ::testing::TestWithParam<IdleCase> {};

TEST_P(IdleMenu, PresentsOnlyWhatTheDecorationsChange)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no DISPLAY: the window tests need an X display (run them under xvfb-run)";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("SDL_RENDER_DRIVER");
    constexpr int kWidth = 1280, kHeight = 720;
    novel::testing::WorldOptions options;
    options.width = kWidth;
    options.height = kHeight;
    novel::testing::TestWorld world(options);
    auto opened = engine::Window::open({"idle", kWidth, kHeight, false});
    ASSERT_TRUE(opened.ok()) << opened.error().what;
    auto window = std::move(opened).value();
    if (window->size().x != kWidth || window->size().y != kHeight)
        GTEST_SKIP() << "the display gave the window " << window->size().x << "x" << window->size().y;
    if (std::string_view(window->rendererName()) != "software")
        GTEST_SKIP() << "a " << window->rendererName() << " renderer presents whole frames";
    novel::Name::setFirstName(GetParam().named ? "Ann" : "");
    novel::Name::setLastName(GetParam().named ? "Lee" : "");
    world.engine().setBackend(&window->backend());
    ASSERT_TRUE(world.start(GetParam().scene));
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            window->pump(world.engine(), 0);
            world.frames(1);
        }
    };
    // The screen builds and settles (stars find their first size) for two seconds.
    frames(120);
    ASSERT_EQ(world.scene(), GetParam().shownScene);
    long long before = window->backend().presentedPixels();
    long presentedBefore = window->backend().presentedFrames();
    constexpr int kSeconds = 8;
    int notOnlyDecorations = 0;
    // The display server may ask for the window to be drawn again (an expose) at any time,
    // later still on a loaded machine; such a frame is the whole window by right, so it
    // is left out of what the decorations cost, but only once or twice.
    int redrawnWhole = 0;
    long long redrawnPixels = 0;
    for (int i = 0; i < 60 * kSeconds; ++i) {
        long lost = window->backend().invalidations();
        long long pixels = window->backend().presentedPixels();
        frames(1);
        if (window->backend().invalidations() != lost) {
            ++redrawnWhole;
            redrawnPixels += window->backend().presentedPixels() - pixels;
            continue;
        }
        notOnlyDecorations += window->backend().presentedLastFrame() && !window->backend().presentedOnlyDecorations();
    }
    EXPECT_LE(redrawnWhole, 2) << "the window keeps losing its contents";
    double perSecond = double(window->backend().presentedPixels() - before - redrawnPixels) / kSeconds;
    double presentsPerSecond = double(window->backend().presentedFrames() - presentedBefore - redrawnWhole) / kSeconds;
    const double screen = double(kWidth) * kHeight;
    RecordProperty("screens_per_second", std::to_string(perSecond / screen));
    RecordProperty("presents_per_second", std::to_string(presentsPerSecond));
    EXPECT_GT(presentsPerSecond, 2) << "the stars still twinkle";
    // The stars' changes are gathered into one present a decoration step, not one a
    // display refresh.
    EXPECT_LE(presentsPerSecond, 1 / engine::WindowBackend::kDecorationStep);
    // Only decorations move, so the window's loop may step at its slow idle pace.
    EXPECT_EQ(notOnlyDecorations, 0) << "presents that changed more than decorations";
    // A whole frame each display refresh would be 60 screens a second.
    EXPECT_LT(perSecond, 0.1 * screen) << perSecond / screen << " screens a second";

    // Painting rectangle by rectangle left no trails: the window shows what a whole
    // repaint of the same tree shows (stars a frame on, and drifts below a pixel).
    engine::PictureRef shown = window->backend().capture();
    ASSERT_TRUE(shown);
    engine::OffscreenBackend offscreen;
    world.engine().setBackend(&offscreen);
    world.frames(1);
    engine::PictureRef whole = offscreen.capture();
    ASSERT_TRUE(whole);
    long differing = 0;
    for (int y = 0; y < shown->height(); ++y)
        for (int x = 0; x < shown->width(); ++x)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(shown->pixel(x, y)[c]) - int(whole->pixel(x, y)[c])) > 24) {
                    ++differing;
                    break;
                }
    EXPECT_LT(differing, kWidth * kHeight / 2000) << differing << " pixels differ";
    world.engine().setBackend(nullptr);
    novel::Name::forget();
}

INSTANTIATE_TEST_SUITE_P(Screens, IdleMenu,
                         ::testing::Values(IdleCase {"Main_Menu", true, "Main_Menu"},
                                           IdleCase {"Main_Menu", false, "Main_PlayerName"}),
                         [](const auto& test) { return std::string(test.param.named ? "MainMenu" : "NameScreen"); });

} // namespace
