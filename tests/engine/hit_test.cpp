// Taps reach the topmost interactable control; an open panel keeps taps from what lies under it.
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Gives each test its own engine with one canvas and one button in the middle of the screen. Tests
// add their own objects to the canvas and read the click counters.
struct Screen : ::testing::Test {
    Engine engine;
    Object* canvas = nullptr;
    int underClicks = 0, panelClicks = 0;

    // `at` is an offset from the middle of the parent, so {0, 0} puts the button at its centre.
    // The listener keeps a reference to `counter`, which must live as long as the button can be
    // clicked.
    Button& button(Object& parent, const char* name, Vec2 at, int& counter)
    {
        auto& o = parent.createChild(name);
        o.addComponent<RectTransform>().place({0.5f, 0.5f}, at, {200, 100});
        o.addComponent<Image>();
        auto& b = o.addComponent<Button>();
        b.addListener([&counter] { ++counter; });
        return b;
    }

    void SetUp() override
    {
        engine.setScreenSize(1280, 720);
        // The builder runs inside startScene, so `canvas` is null before that call and ready for
        // the test body after it.
        engine.scenes().add("S", [this](Engine& e) {
            canvas = &e.createObject("Canvas");
            canvas->addComponent<Canvas>();
            canvas->addComponent<RectTransform>();
            button(*canvas, "onUnderClick", {0, 0}, underClicks);
        });
        engine.startScene("S");
    }

    // Down and Up are both reported before a single step, so a press and release within one frame
    // must still count as a tap.
    void tapAt(Vec2 screen)
    {
        engine.input().reportPointer({PointerEvent::Type::Down, screen, 0});
        engine.input().reportPointer({PointerEvent::Type::Up, screen, 0});
        engine.step(0.1);
    }
};

} // namespace

TEST_F(Screen, TapOnAControlCallsIt)
{
    // Half of 1280 by 720 is 640 by 360, the middle of the button. The later tap at {10, 10} lands
    // near a corner, outside it, and leaves the count at 1.
    tapAt({640, 360});
    EXPECT_EQ(underClicks, 1);
    tapAt({10, 10});
    EXPECT_EQ(underClicks, 1);
}

TEST_F(Screen, OpenPanelBlocksWhatIsUnderIt)
{
    // The panel has no button of its own: filling the canvas with an image is enough to block,
    // even at half opacity. Its child button lies above it and stays reachable.
    auto& panel = canvas->createChild("Panel");
    panel.addComponent<RectTransform>().fill();
    panel.addComponent<Image>().color = Color(0, 0, 0, 0.5f);
    button(panel, "onPanelClick", {0, 200}, panelClicks);

    tapAt({640, 360});
    EXPECT_EQ(underClicks, 0);
    auto* under = engine.findObject("onUnderClick")->getComponent<Button>();
    // tapPointFor answers with a screen point or with a refusal that says why a tap would not
    // arrive, here by naming the object in the way.
    auto point = engine.ui().tapPointFor(*under);
    EXPECT_FALSE(point.screen.has_value());
    EXPECT_EQ(point.refusal, "covered by Panel");

    auto* onPanel = engine.findObject("onPanelClick")->getComponent<Button>();
    auto panelPoint = engine.ui().tapPointFor(*onPanel);
    ASSERT_TRUE(panelPoint.screen.has_value());
    tapAt(*panelPoint.screen);
    EXPECT_EQ(panelClicks, 1);

    // Hiding the panel gives the button beneath its taps back, and hides the panel's child along
    // with it, so that one is refused for a different reason than before.
    panel.setActive(false);
    tapAt({640, 360});
    EXPECT_EQ(underClicks, 1);
    EXPECT_EQ(engine.ui().tapPointFor(*onPanel).refusal, "hidden");
}

TEST_F(Screen, GroupThatDoesNotBlockLetsTapsThrough)
{
    auto& overlay = canvas->createChild("Overlay");
    overlay.addComponent<RectTransform>().fill();
    overlay.addComponent<Image>();
    // Without this the full-size image would take the tap, as the panel does in the test above.
    overlay.addComponent<CanvasGroup>().blocksRaycasts = false;
    tapAt({640, 360});
    EXPECT_EQ(underClicks, 1);
}

TEST_F(Screen, PressAndReleaseMustBeOnTheSameControl)
{
    engine.input().reportPointer({PointerEvent::Type::Down, {640, 360}, 0});
    engine.input().reportPointer({PointerEvent::Type::Up, {10, 10}, 0});
    engine.step(0.1);
    EXPECT_EQ(underClicks, 0);
}

// The copied button must take taps at its own place. Its listener still refers to `underClicks`,
// so a tap on the copy is counted there.
TEST_F(Screen, CopiedTemplateKeepsItsControls)
{
    auto& templ = *engine.findObject("onUnderClick");
    auto& copy = templ.instantiate(canvas);
    copy.setName("Copy");
    // Moved clear of the template: both are 100 high and now 250 apart, so the tap can only reach
    // the copy.
    copy.getComponent<RectTransform>()->anchoredPosition = {0, 250};
    auto point = engine.ui().tapPointFor(*copy.getComponent<Button>());
    ASSERT_TRUE(point.screen.has_value());
    tapAt(*point.screen);
    EXPECT_EQ(underClicks, 1); // the copy shares the template's listener
}

// Hit tests between changes answer for the tree as it is after each one, whatever was
// asked before it.
TEST_F(Screen, EveryChangeToWhatTakesTapsIsSeenByTheNextHit)
{
    const Vec2 centre {640, 360};
    // Asks for the hit directly, with no pointer events and no step, so a change has to show
    // without waiting for a frame.
    auto target = [&] {
        Object* hit = engine.ui().hitTest(centre).target;
        return hit ? hit->name() : std::string("nothing");
    };
    EXPECT_EQ(target(), "onUnderClick");

    auto& panel = canvas->createChild("Panel");
    panel.addComponent<RectTransform>().fill();
    EXPECT_EQ(target(), "onUnderClick") << "a panel that draws nothing takes no taps";
    auto& cover = panel.addComponent<Image>();
    EXPECT_EQ(target(), "Panel");
    // Each switch goes off and on again, so an answer kept from before the change would show in
    // both directions.
    cover.raycastTarget = false;
    EXPECT_EQ(target(), "onUnderClick");
    cover.raycastTarget = true;
    EXPECT_EQ(target(), "Panel");
    cover.setEnabled(false);
    EXPECT_EQ(target(), "onUnderClick");
    cover.setEnabled(true);
    panel.setActive(false);
    EXPECT_EQ(target(), "onUnderClick");
    panel.setActive(true);
    EXPECT_EQ(target(), "Panel");

    auto& upper = engine.createObject("Upper");
    auto& upperCanvas = upper.addComponent<Canvas>();
    // This canvas was created later, yet -1 puts it under the first one, whose order is left at
    // its default. With 1 it comes out on top, so sorting order outweighs creation order.
    upperCanvas.sortingOrder = -1;
    upper.addComponent<RectTransform>();
    auto& backdrop = upper.createChild("Backdrop");
    backdrop.addComponent<RectTransform>().fill();
    backdrop.addComponent<Image>();
    EXPECT_EQ(target(), "Panel") << "a canvas sorted lower lies under";
    upperCanvas.sortingOrder = 1;
    EXPECT_EQ(target(), "Backdrop");
    // The same question is asked on both sides of the step: first while the object still waits to
    // be freed, then after it is gone and nothing may still point to it.
    upper.destroy();
    EXPECT_EQ(target(), "Panel") << "destroyed, before it is freed";
    engine.step(0.1);
    EXPECT_EQ(target(), "Panel");

    // Rectangles are read at every hit: moving an element needs nothing more.
    panel.getComponent<RectTransform>()->place({0.5f, 0.5f}, {0, 300}, {100, 100});
    // The panel is now 100 wide and high with its middle 300 from the centre, so it starts 250
    // away and no longer covers the point.
    EXPECT_EQ(target(), "onUnderClick");
    panel.destroy();
    engine.step(0.1);
    auto& late = canvas->createChild("Late");
    late.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 0}, {50, 50});
    late.addComponent<Button>();
    EXPECT_EQ(target(), "Late") << "a control takes taps without a picture";
}
