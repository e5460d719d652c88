// An idle menu screen (artwork, buttons, twinkling or turning stars) sends the display only the
// few pixels its stars change, a few times a second, not the whole view every frame.
// Counted in presented pixels and frames per second of game time, so the machine's
// speed does not matter.
#include "support/test_world.h"

#include "engine/render/picture.h"
#include "engine/render/sdl/offscreen_backend.h"
#include "engine/render/sdl/window.h"
#include "state/name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

struct IdleCase {
    const char* scene;
    bool named; // with a player name the main menu stays; without, it asks for one
    const char* shownScene;
    double screensPerSecond; // most presented pixels a second, in whole views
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
    EXPECT_LT(perSecond, GetParam().screensPerSecond * screen) << perSecond / screen << " screens a second";

    // Painting rectangle by rectangle left no trails: the window shows what a whole
    // repaint of the same tree shows (drifts below a pixel aside). The window is caught on
    // a frame it presented, so held decorations are not a step behind, and the repaint
    // steps no time, so nothing has moved on.
    for (int i = 0; i < 10 && !window->backend().presentedLastFrame(); ++i)
        frames(1);
    engine::PictureRef shown = window->backend().capture();
    ASSERT_TRUE(shown);
    engine::OffscreenBackend offscreen;
    world.engine().setBackend(&offscreen);
    world.engine().step(0);
    engine::PictureRef whole = offscreen.capture();
    ASSERT_TRUE(whole);
    // A pixel counts only when nothing within a pixel of it in the whole repaint looks
    // like it: an edge drawn a sub-pixel step behind is no trail.
    auto near = [](const std::uint8_t* a, const std::uint8_t* b) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a[c]) - int(b[c])) > 24)
                return false;
        return true;
    };
    long differing = 0;
    for (int y = 0; y < shown->height(); ++y)
        for (int x = 0; x < shown->width(); ++x) {
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy)
                for (int dx = -1; dx <= 1 && !matched; ++dx) {
                    const int wx = x + dx, wy = y + dy;
                    matched = wx >= 0 && wy >= 0 && wx < whole->width() && wy < whole->height() &&
                        near(shown->pixel(x, y), whole->pixel(wx, wy));
                }
            differing += !matched;
        }
    EXPECT_LT(differing, kWidth * kHeight / 2000) << differing << " pixels differ";
    world.engine().setBackend(nullptr);
    novel::Name::forget();
}

INSTANTIATE_TEST_SUITE_P(Screens, IdleMenu,
                         ::testing::Values(IdleCase {"Main_Menu", true, "Main_Menu", 0.1},
                                           IdleCase {"Main_Menu", false, "Main_PlayerName", 0.1},
                                           // Its large star turns all the time as well: a
                                           // square of a fifth of the view's height each step.
                                           IdleCase {"Main_Season", true, "Main_Season", 0.3}),
                         [](const auto& test) {
                             std::string shown(test.param.shownScene);
                             shown.erase(0, shown.find('_') + 1);
                             return shown;
                         });

} // namespace
