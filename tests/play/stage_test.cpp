// The stage: the background's cover scale, the portrait arithmetic, and the slots as
// the play screen drives them.
#include "engine/render/sprite_renderer.h"
#include "play/play_fixture.h"
#include "play/stage_layout.h"

#include <gtest/gtest.h>

namespace novel::testing {
namespace {

// The scale is the larger of the two view-to-image ratios, so no edge of the view is left bare.
// Here 16/2048 (about 0.0078) beats 9/1536 (about 0.0059).
TEST(StageLayout, BackgroundCoversTheView)
{
    // Width fills a 16 x 9 view, top and bottom cropped; then height fills, sides cropped.
    EXPECT_FLOAT_EQ(coverScale(16, 9, 2048, 1536), 16.f / 2048);
    // 9/250 = 0.036 beats 16/1000 = 0.016, and the picture ends up 36 wide in a view of 16.
    EXPECT_FLOAT_EQ(coverScale(16, 9, 1000, 250), 9.f / 250);
}

// The rows below fill this by position, so field order matters: v is the vertical offset and comes
// before u, the horizontal one. x and y are the expected result, with the view's centre as origin.
struct PlacementCase {
    const char* what;
    StageSlot slot;
    int imageId;
    float height;
    float v, u;
    float aspect;
    float x, y;
};

class PortraitPlacement : public ::testing::TestWithParam<PlacementCase> {};

// View 16 x 9, portraits 4 wide, top margin 1, slots at 0.25 / 0.75 / 0.5, positive
// vertical offsets doubled, horizontal ones halved, corrections 2521: v 0.3 h 0.2,
// Emiru and Rinako: h 0.7.
TEST_P(PortraitPlacement, Places)
{
    const PlacementCase& c = GetParam();
    PortraitTuning t;
    t.topMargin = 1;
    // One modifier is above 1 and the other below, so a swapped or skipped modifier changes the
    // result.
    t.verticalOffsetModifier = 2;
    t.horizontalOffsetModifier = 0.5f;
    t.leftPos = 0.25f, t.rightPos = 0.75f, t.centerPos = 0.5f;
    t.vOffset2521 = 0.3f, t.hOffset2521 = 0.2f, t.hOffsetEmiruRinako = 0.7f;
    PortraitInput in;
    in.slot = c.slot;
    in.imageId = c.imageId;
    in.width = 4;
    in.height = c.height;
    in.verticalOffset = c.v;
    in.horizontalOffset = c.u;
    in.viewWidth = 16;
    in.viewHeight = 9;
    // Passed apart from the view size, which stays 16 x 9 even in the 4:3 rows, so those rows show
    // the aspect shift alone.
    in.aspect = c.aspect;
    engine::Vec2 at = portraitPosition(in, t);
    EXPECT_NEAR(at.x, c.x, 1e-5f) << c.what;
    EXPECT_NEAR(at.y, c.y, 1e-5f) << c.what;
}

constexpr float kWide = 16.f / 9;
constexpr float kSquarish = 4.f / 3;

INSTANTIATE_TEST_SUITE_P(
    Cases, PortraitPlacement,
    ::testing::Values(
        PlacementCase {"short one stands on the bottom edge", StageSlot::Left, 1, 4, 0, 0, kWide, -4, -2.5f},
        PlacementCase {"tall one hangs from the margin", StageSlot::Left, 1, 8.5f, 0, 0, kWide, -4, -0.75f},
        PlacementCase {"positive offset is scaled", StageSlot::Center, 1, 8.5f, 0.1f, 0, kWide, 0, -0.95f},
        PlacementCase {"negative offset is not", StageSlot::Center, 1, 8.6f, -0.1f, 0, kWide, 0, -0.7f},
        PlacementCase {"never above the top", StageSlot::Center, 1, 10, -2, 0, kWide, 0, -0.5f},
        PlacementCase {"horizontal offset is scaled", StageSlot::Right, 1, 4, 0, 1, kWide, 4.5f, -2.5f},
        PlacementCase {"centre has no horizontal offset", StageSlot::Center, 1, 4, 0, 1, kWide, 0, -2.5f},
        PlacementCase {"4:3 moves the left one left", StageSlot::Left, 1, 4, 0, 0, kSquarish, -4.5f, -2.5f},
        PlacementCase {"4:3 moves the right one right", StageSlot::Right, 1, 4, 0, 0, kSquarish, 4.5f, -2.5f},
        PlacementCase {"4:3 leaves the centre", StageSlot::Center, 1, 4, 0, 0, kSquarish, 0, -2.5f},
        PlacementCase {"portrait screens get no shift", StageSlot::Left, 1, 4, 0, 0, 0.75f, -4, -2.5f},
        PlacementCase {"2521 on the left: vertical only", StageSlot::Left, 2521, 8.5f, 0, 0, kWide, -4, -1.05f},
        PlacementCase {"2521 on the right: both", StageSlot::Right, 2521, 8.5f, 0, 0, kWide, 4.2f, -1.05f},
        PlacementCase {"Emiru on the left moves", StageSlot::Left, 3960, 4, 0, 0, kWide, -3.3f, -2.5f},
        PlacementCase {"Emiru on the right does not", StageSlot::Right, 3960, 4, 0, 0, kWide, 4, -2.5f}));

// An image id of 0 leaves that slot empty. The left scale is fixed at 0.9; only the centre scale
// varies.
FScene staged(int id, int left, int center, float centerScale = 0.5f)
{
    return {id,
            "Staged.",
            {{"backgroundImageID", "12"},
             {"stageLeftPosImageID", std::to_string(left)},
             {"stageLeftPoScaleImage", "0.9"},
             {"stageCenterPosImageID", std::to_string(center)},
             {"stageCenterPosScaleImage", std::to_string(centerScale)}}};
}

TEST(Stage, SlotsHideShowAndClampTheCentreScale)
{
    // Left goes 7, 0, 9 while the centre keeps 8, so hiding, reshowing and rescaling an unchanged
    // picture are all met in one run.
    PlayWorld w({{43, {{301, {staged(65514, 7, 8, 1.2f), staged(65515, 0, 8), staged(65516, 9, 8)}}}}});
    w.startAt(43, 301, 65514);
    Game_PlayController& c = w.play();
    EXPECT_TRUE(c.actorLeft.object->activeSelf());
    // The centre's 1.2 is capped at 0.8 before the modifier applies; the left slot's 0.9 passes
    // uncapped.
    EXPECT_FLOAT_EQ(c.actorCenter.object->transform().localScale().x, 0.8f * c.actorScaleModifier);
    EXPECT_FLOAT_EQ(c.actorLeft.object->transform().localScale().x, 0.9f * c.actorScaleModifier);
    w.advance();
    EXPECT_FALSE(c.actorLeft.object->activeSelf());
    // Hiding also clears the remembered id.
    EXPECT_EQ(c.actorLeft.previousId, 0);
    // The same id keeps the slot but rescales it.
    EXPECT_FLOAT_EQ(c.actorCenter.object->transform().localScale().x, 0.5f * c.actorScaleModifier);
    w.advance();
    EXPECT_TRUE(c.actorLeft.object->activeSelf());
    EXPECT_EQ(c.actorLeft.previousId, 9);
}

TEST(Stage, SameBackgroundIsNeitherReloadedNorRefitted)
{
    PlayWorld w({{43, {{301, {staged(65514, 0, 0), staged(65515, 0, 0)}}}}});
    w.startAt(43, 301, 65514);
    EXPECT_EQ(w.play().previousBackgroundId, 12);
    w.play().backgroundTransform->setLocalScale({3, 3, 3}); // would be reset by a new background
    w.advance();
    // A refit would have overwritten the marker value 3.
    EXPECT_EQ(w.play().backgroundTransform->localScale().x, 3);
}

// Only 0 means "no background": a picture with a negative id (the secret ending's
// Sprite-1) is shown, and a later 0 keeps it.
TEST(Stage, ANegativeBackgroundIdIsShownAndOnlyZeroKeepsThePicture)
{
    auto background = [](int id, int bg) { return FScene {id, "Here.", {{"backgroundImageID", std::to_string(bg)}}}; };
    PlayWorld w({{43, {{301, {background(65514, 12), background(65515, -1), background(65516, 0)}}}}});
    w.startAt(43, 301, 65514);
    EXPECT_EQ(w.play().previousBackgroundId, 12);
    w.advance();
    // A test for ids above zero would have left 12 here.
    EXPECT_EQ(w.play().previousBackgroundId, -1);
    w.advance();
    EXPECT_EQ(w.play().previousBackgroundId, -1);
}

} // namespace
} // namespace novel::testing
