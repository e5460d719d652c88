// A canvas with a tall reference area takes it on views taller than wide, and every
// object with a tall place moves there and back as the view turns.
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "kit/tall_layout.h"

#include <gtest/gtest.h>

namespace {

// Builds one scene with a wide and a tall reference area and a card that has a place for each. The
// canvas and card pointers are set inside the scene builder, so they are usable once startScene
// has run.
struct TurningView : ::testing::Test {
    engine::Engine engine;
    engine::Canvas* canvas = nullptr;
    engine::RectTransform* card = nullptr;

    void SetUp() override
    {
        engine.setScreenSize(1920, 1080);
        engine.scenes().add("S", [this](engine::Engine& e) {
            auto& root = e.createObject("Canvas");
            canvas = &root.addComponent<engine::Canvas>();
            canvas->tallReferenceResolution = {1080, 1920};
            root.addComponent<engine::RectTransform>();
            root.addComponent<novel::TallLayout>();
            auto& o = root.createChild("Card");
            card = &o.addComponent<engine::RectTransform>().place({0.f, 0.f}, {100, 200}, {600, 300});
            // The tall place hangs on the middle of the bottom edge: 900 by 400, centred, with its
            // lower edge 40 units above the bottom of the canvas.
            novel::placeTall(o, {0.5f, 1.f}, {0, -40}, {900, 400});
        });
        engine.startScene("S");
        engine.step(1.0 / 60);
    }

    // The step after the resize is what lets the layout react; reading the card before it could
    // show the old place.
    void turnTo(int width, int height)
    {
        engine.setScreenSize(width, height);
        engine.step(1.0 / 60);
    }
};

// All cases run on one engine in this order, so the wide ones after the tall ones prove that the
// card returns to its first place. A square view counts as wide.
TEST_F(TurningView, TheShapeOfTheViewPicksTheReferenceAndThePlace)
{
    struct Case {
        int width, height;
        bool tall;
        engine::Rect card; // canvas units
        float scale;
    };
    // The scale is the smaller of the two ratios of view to reference. For 768x1024 these are
    // 768/1080 = 0.711 and 1024/1920 = 0.533, so the canvas becomes 1440x1920 units. The card then
    // starts at x = 720 - 450 = 270 and y = 1920 - 40 - 400 = 1480.
    const Case cases[] = {
        {1920, 1080, false, {100, 200, 600, 300}, 1.f},
        {720, 1280, true, {90, 1480, 900, 400}, 2.f / 3},    // 1080x1920 canvas
        {768, 1024, true, {270, 1480, 900, 400}, 0.533333f}, // 1440x1920: wider than the area
        {1000, 1000, false, {100, 200, 600, 300}, 1000.f / 1920},
        {1280, 720, false, {100, 200, 600, 300}, 2.f / 3},
    };
    for (const Case& c : cases) {
        turnTo(c.width, c.height);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(canvas->tall(), c.tall);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4);
        engine::Rect r = card->rect();
        EXPECT_NEAR(r.x, c.card.x, 0.5f);
        EXPECT_NEAR(r.y, c.card.y, 0.5f);
        EXPECT_NEAR(r.width, c.card.width, 0.5f);
        EXPECT_NEAR(r.height, c.card.height, 0.5f);
    }
}

// The tall area has to be asked for. Without it an upright 720x1280 view is still fitted to the
// width of 1920, giving a scale of 0.375.
TEST(TallReference, ACanvasWithoutOneKeepsItsReferenceUpright)
{
    engine::Engine engine;
    engine.setScreenSize(720, 1280);
    engine::Canvas* canvas = nullptr;
    engine.scenes().add("S", [&](engine::Engine& e) {
        auto& root = e.createObject("Canvas");
        canvas = &root.addComponent<engine::Canvas>();
        root.addComponent<engine::RectTransform>();
    });
    engine.startScene("S");
    EXPECT_FALSE(canvas->tall());
    EXPECT_NEAR(canvas->scaleFactor(), 720.f / 1920, 1e-4);
}

} // namespace
