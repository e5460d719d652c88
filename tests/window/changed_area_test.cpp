// The part of the view that differs between two frames covers every changed command's
// old and new place, and is the whole view when it cannot be bounded.
#include "engine/render/sdl/draw_list.h"

#include <gtest/gtest.h>

using engine::DrawCommand;
using engine::DrawList;
using engine::Rect;

namespace {

DrawCommand fill(Rect r)
{
    DrawCommand c;
    c.rect = r;
    return c;
}

DrawCommand clip(Rect r)
{
    DrawCommand c;
    c.kind = DrawCommand::Kind::Clip;
    c.clipped = true;
    c.rect = r;
    return c;
}

DrawList frame(std::vector<DrawCommand> commands)
{
    DrawList list;
    list.screenSize = {400, 300};
    list.commands = std::move(commands);
    return list;
}

bool covers(Rect outer, Rect inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width
        && inner.y + inner.height <= outer.y + outer.height;
}

} // namespace

TEST(ChangedArea, CoversWhatChangedAndLittleElse)
{
    const Rect still {0, 0, 50, 50}, from {100, 100, 20, 20}, to {140, 110, 20, 20};
    const Rect all {0, 0, 400, 300};
    DrawList before = frame({fill(still), fill(from), fill({300, 200, 10, 10})});

    EXPECT_EQ(engine::changedArea(before, before), Rect {}) << "the same frame";

    Rect moved = engine::changedArea(before, frame({fill(still), fill(to), fill({300, 200, 10, 10})}));
    EXPECT_TRUE(covers(moved, from) && covers(moved, to));
    EXPECT_FALSE(covers(moved, still));
    EXPECT_LT(moved.width * moved.height, 80 * 40);

    Rect inserted = engine::changedArea(before, frame({fill(still), fill(to), fill(from), fill({300, 200, 10, 10})}));
    EXPECT_TRUE(covers(inserted, to));
    EXPECT_FALSE(covers(inserted, still));

    DrawCommand text = fill({10, 200, 100, 30});
    text.kind = DrawCommand::Kind::Text;
    text.text = "Hello";
    DrawCommand longer = text;
    longer.text = "Hello there";
    longer.rect.width = 180;
    Rect typed = engine::changedArea(frame({fill(still), text}), frame({fill(still), longer}));
    EXPECT_TRUE(covers(typed, longer.rect));

    DrawCommand turned = fill(from);
    turned.angle = 45;
    Rect rotated = engine::changedArea(before, frame({fill(still), turned, fill({300, 200, 10, 10})}));
    EXPECT_TRUE(covers(rotated, {from.x - 4, from.y - 4, from.width + 8, from.height + 8})) << "a turned square reaches past its box";

    EXPECT_EQ(engine::changedArea(before, frame({fill(still), clip({0, 0, 10, 10}), fill(from)})), all) << "a new clip";
    DrawList darker = before;
    darker.background = engine::Color(0.2f, 0, 0);
    EXPECT_EQ(engine::changedArea(before, darker), all) << "another background";
    DrawList bigger = before;
    bigger.screenSize = {800, 600};
    EXPECT_EQ(engine::changedArea(before, bigger), (Rect {0, 0, 800, 600})) << "another size";
}
