// The parts of the view that differ between two frames cover every changed command's
// old and new place in a few rectangles, leave out changes below a pixel, and are the
// whole view when the change cannot be bounded.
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
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
        inner.y + inner.height <= outer.y + outer.height;
}

bool coveredBy(const std::vector<Rect>& areas, Rect inner)
{
    for (const Rect& r : areas)
        if (covers(r, inner))
            return true;
    return false;
}

bool touches(const std::vector<Rect>& areas, Rect inner)
{
    for (const Rect& r : areas)
        if (r.intersect(inner).width > 0 && r.intersect(inner).height > 0)
            return true;
    return false;
}

std::vector<Rect> changes(const DrawList& shown, DrawList next) { return engine::changedAreas(shown, next); }

} // namespace

TEST(ChangedArea, CoversWhatChangedAndLittleElse)
{
    const Rect still {0, 0, 50, 50}, from {100, 100, 20, 20}, to {140, 110, 20, 20};
    const Rect all {0, 0, 400, 300};
    DrawList before = frame({fill(still), fill(from), fill({300, 200, 10, 10})});

    EXPECT_TRUE(changes(before, before).empty()) << "the same frame";

    auto moved = changes(before, frame({fill(still), fill(to), fill({300, 200, 10, 10})}));
    EXPECT_TRUE(coveredBy(moved, from) && coveredBy(moved, to));
    EXPECT_FALSE(touches(moved, still));
    EXPECT_LT(engine::pixelCount(moved), 80 * 40);

    auto inserted = changes(before, frame({fill(still), fill(to), fill(from), fill({300, 200, 10, 10})}));
    EXPECT_TRUE(coveredBy(inserted, to));
    EXPECT_FALSE(touches(inserted, still));

    DrawCommand text = fill({10, 200, 100, 30});
    text.kind = DrawCommand::Kind::Text;
    text.text = "Hello";
    DrawCommand longer = text;
    longer.text = "Hello there";
    longer.rect.width = 180;
    EXPECT_TRUE(coveredBy(changes(frame({fill(still), text}), frame({fill(still), longer})), longer.rect));

    DrawCommand turned = fill(from);
    turned.angle = 45;
    auto rotated = changes(before, frame({fill(still), turned, fill({300, 200, 10, 10})}));
    EXPECT_TRUE(coveredBy(rotated, {from.x - 4, from.y - 4, from.width + 8, from.height + 8}))
        << "a turned square reaches past its box";

    EXPECT_EQ(changes(before, frame({fill(still), clip({0, 0, 10, 10}), fill(from)})), std::vector<Rect> {all})
        << "a new clip";
    DrawList darker = before;
    darker.background = engine::Color(0.2f, 0, 0);
    EXPECT_EQ(changes(before, darker), std::vector<Rect> {all}) << "another background";
    DrawList bigger = before;
    bigger.screenSize = {800, 600};
    EXPECT_EQ(changes(before, bigger), (std::vector<Rect> {{0, 0, 800, 600}})) << "another size";
}

TEST(ChangedArea, FarApartChangesStaySeparateAndNeighboursMerge)
{
    // Two corners of the view change: two small rectangles, not the box spanning both.
    const Rect topLeft {10, 10, 20, 20}, bottomRight {360, 260, 20, 20};
    DrawList before = frame({fill(topLeft), fill({150, 120, 40, 40}), fill(bottomRight)});
    DrawList after = before;
    after.commands[0].color = engine::Color(1, 0, 0);
    after.commands[2].color = engine::Color(0, 1, 0);
    auto areas = changes(before, after);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_TRUE(coveredBy(areas, topLeft) && coveredBy(areas, bottomRight));
    EXPECT_FALSE(touches(areas, {150, 120, 40, 40})) << "the still middle is not repainted";
    EXPECT_LT(engine::pixelCount(areas), 2 * 30 * 30);

    // Two changes a few pixels apart are one rectangle.
    DrawList pair = frame({fill({100, 100, 20, 20}), fill({124, 100, 20, 20})});
    DrawList lit = pair;
    lit.commands[0].color = lit.commands[1].color = engine::Color(0, 0, 1);
    auto merged = changes(pair, lit);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_TRUE(covers(merged[0], {100, 100, 44, 20}));
}

TEST(ChangedArea, SubPixelChangesAreNotPaintedUntilTheyAddUp)
{
    DrawCommand star = fill({100, 100, 40, 40});
    star.kind = DrawCommand::Kind::Picture;
    DrawList shown = frame({star});

    struct Case {
        const char* what;
        float dx, dAngle, startAngle;
        bool painted;
    };
    const Case cases[] = {
        {"an unturned picture a fifth of a pixel over", 0.2f, 0, 0, false},
        {"an unturned picture a pixel over", 1.0f, 0, 0, true},
        {"a turned picture a tenth of a degree further", 0, 0.1f, 30, false},
        {"a turned picture two degrees further", 0, 2, 30, true},
    };
    for (const Case& c : cases) {
        DrawList base = shown;
        base.commands[0].angle = c.startAngle;
        DrawList next = base;
        next.commands[0].rect.x += c.dx;
        next.commands[0].angle += c.dAngle;
        EXPECT_EQ(!changes(base, next).empty(), c.painted) << c.what;
    }

    // Against the shown frame, a slow drift is painted once it adds up to a pixel.
    int paintedAt = 0;
    for (int step = 1; step <= 10 && !paintedAt; ++step) {
        DrawList next = shown;
        next.commands[0].rect.x += 0.15f * float(step);
        if (!changes(shown, next).empty())
            paintedAt = step;
    }
    EXPECT_EQ(paintedAt, 4) << "0.6 pixels over rounds to the next pixel";
}

TEST(ChangedArea, DriftedCommandsArePaintedWholeOrKeepTheirShownForm)
{
    // The first command drifts below a pixel and overlaps the one that really moves:
    // it is repainted whole with it. The far one drifts alone: `next` takes back the
    // form the screen shows.
    DrawList shown = frame({fill({100, 100, 40, 40}), fill({130, 100, 40, 40}), fill({300, 200, 20, 20})});
    DrawList next = shown;
    next.commands[0].rect.x += 0.3f;
    next.commands[1].rect.x += 5;
    next.commands[2].rect.x += 0.3f;
    auto areas = engine::changedAreas(shown, next);
    EXPECT_TRUE(coveredBy(areas, {98, 98, 44, 44})) << "the drifted neighbour is painted whole";
    EXPECT_FLOAT_EQ(next.commands[0].rect.x, 100.3f) << "and shown where it now is";
    EXPECT_FALSE(touches(areas, {300, 200, 20, 20}));
    EXPECT_FLOAT_EQ(next.commands[2].rect.x, 300) << "the lone drift is not on screen yet";
}

TEST(ChangedArea, HeldDecorationsWaitUnlessARealChangeTouchesThem)
{
    DrawCommand star = fill({20, 20, 30, 30});
    star.kind = DrawCommand::Kind::Picture;
    star.decoration = true;
    DrawCommand farStar = star;
    farStar.rect = {300, 200, 30, 30};
    const Rect button {50, 20, 60, 30};
    DrawList shown = frame({star, farStar, fill(button)});

    // Both stars grow by several pixels; the button lights up in one case.
    auto step = [&](bool buttonLit) {
        DrawList next = shown;
        for (int i : {0, 1})
            next.commands[i].rect = {next.commands[i].rect.x - 4, next.commands[i].rect.y - 4, 38, 38};
        if (buttonLit)
            next.commands[2].color = engine::Color(1, 0.8f, 0);
        return next;
    };

    DrawList released = step(false);
    auto shownNow = engine::findChanges(shown, released, false);
    EXPECT_TRUE(coveredBy(shownNow.areas, {16, 16, 38, 38}) && coveredBy(shownNow.areas, {296, 196, 38, 38}));
    EXPECT_TRUE(shownNow.onlyDecorations);

    DrawList held = step(false);
    auto waiting = engine::findChanges(shown, held, true);
    EXPECT_TRUE(waiting.areas.empty()) << "decorations alone wait for their step";
    EXPECT_EQ(held.commands[0].rect, shown.commands[0].rect) << "and keep the form the screen shows";

    // The button's change shows at once, and the star it reaches with it, in its new
    // size; the far star still waits.
    DrawList lit = step(true);
    auto clicked = engine::findChanges(shown, lit, true);
    EXPECT_FALSE(clicked.onlyDecorations);
    EXPECT_TRUE(coveredBy(clicked.areas, button));
    EXPECT_TRUE(coveredBy(clicked.areas, {16, 16, 38, 38})) << "the touched star is painted whole";
    EXPECT_EQ(lit.commands[0].rect, (Rect {16, 16, 38, 38}));
    EXPECT_FALSE(touches(clicked.areas, {296, 196, 38, 38}));
    EXPECT_EQ(lit.commands[1].rect, shown.commands[1].rect);

    // A decoration that appears (a caret blinking on) cannot keep a shown form: it is
    // painted, and still counts as a decoration's change.
    DrawCommand caret = fill({200, 100, 2, 20});
    caret.decoration = true;
    DrawList blinked = frame({star, farStar, fill(button), caret});
    auto blink = engine::findChanges(shown, blinked, true);
    EXPECT_TRUE(coveredBy(blink.areas, caret.rect));
    EXPECT_TRUE(blink.onlyDecorations);
}
