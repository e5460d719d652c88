// A rectangle is laid out in its nearest canvas or rectangle above it, and follows the
// tree as it is now: a rectangle or canvas added above later, and every scale between.
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(RectTransform, FollowsWhatIsAddedAboveItAndTheScalesBetween)
{
    Engine engine;
    engine.setScreenSize(1920, 1080);
    auto& root = engine.createObject("Canvas");
    root.addComponent<Canvas>();
    root.addComponent<RectTransform>();
    auto& holder = root.createChild("Holder"); // no rectangle of its own yet
    auto& box = holder.createChild("Box");
    auto& rect = box.addComponent<RectTransform>().place({0, 0}, {10, 20}, {100, 50});
    EXPECT_EQ(rect.worldRect(), (Rect {10, 20, 100, 50}));

    // A scale on an object without a rectangle moves nothing; once it has one, the
    // box is laid out in it and scaled around its pivot.
    holder.transform().setLocalScale({2, 2, 1});
    EXPECT_EQ(rect.worldRect(), (Rect {10, 20, 100, 50}));
    holder.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 0}, {400, 200});
    EXPECT_EQ(rect.rect(), (Rect {770, 460, 100, 50}));
    EXPECT_EQ(rect.worldRect(), (Rect {580, 380, 200, 100}));

    // A canvas of its own makes the holder the box's whole frame.
    auto& inner = holder.addComponent<Canvas>();
    inner.referenceResolution = {960, 540};
    EXPECT_EQ(rect.rect(), (Rect {10, 20, 100, 50}));
    EXPECT_EQ(rect.worldRect(), (Rect {10, 20, 100, 50}));
    EXPECT_EQ(rect.canvas(), &inner);
}
