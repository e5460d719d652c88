// The window shows the same picture as the offscreen renderer, and presents a frame
// only when something on screen changed. Needs a display (CI runs it under xvfb-run).
#include "probe_scene.h"

#include "app/engine_test_scene.h"
#include "engine/render/sdl/offscreen_backend.h"
#include "engine/render/sdl/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace {

// The window on the renderer it picks for itself, or on the one named by `driver`.
struct Window : ::testing::Test {
    engine::Engine engine;
    std::unique_ptr<engine::Window> window;

    virtual const char* driver() const { return nullptr; }

    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no DISPLAY: the window tests need an X display (run them under xvfb-run)";
        setenv("SDL_VIDEODRIVER", "x11", 1);
        if (driver())
            setenv("SDL_RENDER_DRIVER", driver(), 1);
        auto opened = engine::Window::open({"probe", probe::kWidth, probe::kHeight, false});
        if (!opened.ok() && driver())
            GTEST_SKIP() << "no " << driver() << " renderer here: " << opened.error().what;
        ASSERT_TRUE(opened.ok()) << opened.error().what;
        window = std::move(opened).value();
        if (driver() && std::string_view(window->rendererName()) != driver())
            GTEST_SKIP() << "asked for the " << driver() << " renderer, got " << window->rendererName();
        engine::Vec2 size = window->size();
        if (size.x != probe::kWidth || size.y != probe::kHeight)
            GTEST_SKIP() << "the display gave the window " << size.x << "x" << size.y;
        engine.setBackend(&window->backend());
        probe::start(engine);
        novel::registerEngineTestScene(engine.scenes());
    }
    void TearDown() override
    {
        engine.setBackend(nullptr);
        window.reset();
        unsetenv("SDL_RENDER_DRIVER");
    }

    void frame()
    {
        window->pump(engine, 0);
        engine.step(1.0 / 60);
    }

    // The frame the window shows and the one the offscreen renderer paints of the same
    // tree. Renderers may round edges and glyph coverage differently; the picture is the same.
    void expectSamePicture()
    {
        frame();
        engine::PictureRef shown = window->backend().capture();
        ASSERT_TRUE(shown);
        engine::OffscreenBackend offscreen;
        engine.setBackend(&offscreen);
        engine.step(1.0 / 60);
        engine.setBackend(&window->backend());
        engine::PictureRef drawn = offscreen.capture();
        ASSERT_TRUE(drawn);
        ASSERT_EQ(shown->width(), drawn->width());
        ASSERT_EQ(shown->height(), drawn->height());
        long differing = 0, total = long(shown->width()) * shown->height();
        for (int y = 0; y < shown->height(); ++y)
            for (int x = 0; x < shown->width(); ++x)
                for (int c = 0; c < 3; ++c)
                    if (std::abs(int(shown->pixel(x, y)[c]) - int(drawn->pixel(x, y)[c])) > 8) {
                        ++differing;
                        break;
                    }
        EXPECT_LT(differing, total / 200) << differing << " of " << total << " pixels differ";
    }
};

// The renderer used where there is no graphics driver; it repaints only what changed.
struct SoftwareWindow : Window {
    const char* driver() const override { return "software"; }
};

struct OpenGlWindow : Window {
    const char* driver() const override { return "opengl"; }
};

} // namespace

void expectBothScenesMatch(Window& w)
{
    w.expectSamePicture();
    EXPECT_EQ(w.window->backend().capture()->pixel(85, 100)[0], 255) << "the sprite's red half";

    // Text, a slider and a button at the canvas's own scale.
    w.engine.loadScene("EngineTest");
    w.frame();
    w.expectSamePicture();
}

TEST_F(Window, ShowsWhatTheOffscreenRendererDraws) { expectBothScenesMatch(*this); }
TEST_F(OpenGlWindow, ShowsWhatTheOffscreenRendererDraws) { expectBothScenesMatch(*this); }

TEST_F(Window, PresentsOnlyFramesThatChange)
{
    frame();
    EXPECT_GE(window->backend().presentedFrames(), 1);
    // The display server may still ask for the new window to be drawn again (an expose)
    // in its first frames; once it is settled, nothing is presented without a change.
    for (int i = 0; i < 30 && window->backend().presentedLastFrame(); ++i)
        frame();
    long presented = window->backend().presentedFrames();
    frame();
    frame();
    EXPECT_FALSE(window->backend().presentedLastFrame());
    EXPECT_EQ(window->backend().presentedFrames(), presented);

    engine.findObject("VolumeSlider")->getComponent<engine::Slider>()->setValueWithoutNotify(0.75f);
    frame();
    EXPECT_TRUE(window->backend().presentedLastFrame());
    EXPECT_EQ(window->backend().presentedFrames(), presented + 1);

    // A window that lost its contents shows the same frame again.
    window->backend().invalidate();
    frame();
    EXPECT_TRUE(window->backend().presentedLastFrame());
}

TEST_F(SoftwareWindow, RepaintingWhatChangedLeavesTheSameFrame)
{
    ASSERT_STREQ(window->rendererName(), "software");
    frame();
    // Each change repaints a part of the window; what it shows is still the whole frame.
    engine.findObject("VolumeSlider")->getComponent<engine::Slider>()->setValueWithoutNotify(0.9f);
    frame();
    engine.findObject("Block")->getComponent<engine::Label>()->setText("\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88");
    frame();
    engine.findObject("Veil")->setActive(false);
    engine.findObject("Halves")->transform().setLocalPosition({-1.2f, 0.4f, 0});
    frame();
    engine.findObject("Block")->getComponent<engine::Label>()->setText("");
    frame();
    expectSamePicture();
}

// A save's thumbnail paints the tree with an object left out on the window's own
// renderer, unseen: the window then shows the whole frame again, the object included.
TEST_F(SoftwareWindow, APaintForAThumbnailLeavesTheWindowShowingTheFrame)
{
    frame();
    engine::PictureRef before = window->backend().capture();
    ASSERT_TRUE(before);
    engine::Object* veil = engine.findObject("Veil");
    ASSERT_TRUE(veil);
    veil->setActive(false);
    engine::PictureRef painted = window->backend().paintNow(engine);
    veil->setActive(true);
    ASSERT_TRUE(painted);
    ASSERT_EQ(painted->width(), before->width());
    long differing = 0;
    for (int y = 0; y < before->height(); ++y)
        for (int x = 0; x < before->width(); ++x)
            differing += std::abs(int(before->pixel(x, y)[0]) - int(painted->pixel(x, y)[0])) > 8;
    EXPECT_GT(differing, 0) << "the object left out is not in the painted frame";
    expectSamePicture();
}
