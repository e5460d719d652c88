// Texts read against what is drawn behind them: each text is hidden, the frame drawn
// offscreen on the demo content, and every pixel under the text's lines compared with
// the text's colour, where the text shows (inside any scroll view holding it). Reading
// text needs a contrast ratio of 4.5:1 or more.
#include "engine/prefs/prefs.h"
#include "engine/render/picture.h"
#include "engine/render/sdl/offscreen_backend.h"
#include "engine/render/text_layout.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "kit/message_box_screen.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace novel::testing {
namespace {

// Checks that text can be read on the rendered screens by measuring its contrast with the pixels
// behind it. Both tests attach an offscreen backend to a TestWorld, load a scene, find a label and
// pass it to worstContrast, which draws a frame without the text and scans the area the text
// covers. The first test reaches chosen texts, each in a new world; the second walks through the
// title screens in one shared world. The backend has to be attached before the frame is drawn, as
// the picture is captured from it.
double luminance(double r, double g, double b)
{
    // Undoes the sRGB curve for a channel from 0 to 1: a straight line near black, a power curve
    // above. The weights below add up to 1, so white gives 1 and black 0.
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// Taking the larger value as the numerator makes the order of the arguments irrelevant. The result
// runs from 1 for equal luminances to 1.05 / 0.05 = 21 for black on white.
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The lowest contrast of `label`'s colour with any pixel drawn under its lines.
double worstContrast(TestWorld& world, engine::OffscreenBackend& backend, engine::Label& label)
{
    auto* rt = label.getComponent<engine::RectTransform>();
    engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
    // Zero is below any real contrast, so a label that cannot be measured fails the caller's check
    // instead of passing unnoticed.
    if (!canvas)
        return 0;
    engine::Rect box = rt->worldRect();
    // Without wrapping, the infinite width keeps the layout from breaking lines that the label
    // draws unbroken.
    float wrap = label.wrap ? rt->rect().width : std::numeric_limits<float>::infinity();
    // Uses the size actually drawn, which can be smaller than the label's fontSize when a long
    // text is shrunk to fit.
    engine::TextLayout layout = engine::TextMeasure::layout(label.text, label.shownFontSize(), wrap);
    // The alignment value counts through a 3 by 3 grid, row by row: the remainder gives left,
    // centre or right, the quotient top, middle or bottom. Value 4 is the centre: a text 100 wide
    // in a box 300 wide starts (300 - 100) * 1 / 2 = 100 from the left.
    int align = int(label.alignment);
    // Text larger than its box is measured only as far as the box reaches, which also keeps the
    // offsets below from going negative.
    float w = std::min(layout.width, box.width), h = std::min(layout.height, box.height);
    engine::Rect lines {box.x + (box.width - w) * float(align % 3) / 2, box.y + (box.height - h) * float(align / 3) / 2,
                        w, h};
    // A scroll view draws only the part of its content inside it: the lines scrolled away
    // lie over whatever is above or below the view without showing there.
    for (engine::Object* up = label.object().parent(); up; up = up->parent())
        if (up->getComponent<engine::ScrollView>())
            if (auto* view = up->getComponent<engine::RectTransform>())
                lines = lines.intersect(view->worldRect());

    // The colour is kept so that it can be put back right after the capture, before the early
    // return. Marking the engine dirty has the frame drawn again, this time without the text.
    const engine::Color color = label.color;
    label.color = color.withAlpha(0);
    world.engine().markDirty();
    world.frames(1);
    engine::PictureRef frame = backend.capture();
    label.color = color;
    if (!frame)
        return 0;
    // Only red, green and blue count here; the label's own alpha is left out.
    const double text = luminance(color.r, color.g, color.b);
    // The rectangle is in canvas units and the frame in pixels: at a scale of 2, x = 10 becomes
    // pixel 20. The loops clamp to the frame, so text partly off the screen reads no pixel outside
    // it.
    const float s = canvas->scaleFactor();
    // Infinity lets the first pixel set the minimum; it is also the result when the area holds no
    // pixels.
    double worst = std::numeric_limits<double>::infinity();
    for (int y = std::max(0, int(lines.y * s)); y < std::min(frame->height(), int((lines.y + lines.height) * s)); ++y)
        for (int x = std::max(0, int(lines.x * s)); x < std::min(frame->width(), int((lines.x + lines.width) * s));
             ++x) {
            const std::uint8_t* p = frame->pixel(x, y);
            worst = std::min(worst, contrast(text, luminance(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0)));
        }
    return worst;
}

// One text to check. The scene is loaded, reach is run, and label is the name of the object then
// looked up; what only appears in failure messages.
struct Case {
    const char* what;
    const char* scene;
    std::function<void(TestWorld&)> reach; // brings the text on screen
    const char* label;
    float dialogAlpha = 0.5f; // the text backdrop setting, the default unless given
};

TEST(Contrast, TextsStandOutFromWhatIsBehindThem)
{
    // The 400 frames after each tap leave time for fades and typing before the next one.
    auto tapToALine = [](TestWorld& w) {
        for (int i = 0; i < 3; ++i) {
            w.click("ScreenTapTrigger");
            w.frames(400);
        }
    };
    const Case cases[] = {
        {"dialogue", "Game_Play", tapToALine, "dialogSay"},
        {"dialogue with the backdrop set to nothing", "Game_Play", tapToALine, "dialogSay", 0},
        {"name plate", "Game_Play", tapToALine, "dialogTitle"},
        {"log", "Game_Play",
         [&](TestWorld& w) {
             // Lines have to be played first, so that the log has something to show when the menu
             // opens it.
             tapToALine(w);
             w.click("ClickMenu");
             w.click("ClickLog");
             w.frames(2);
         },
         "dialogHistoryText"},
        {"message box", "Main_Menu",
         [](TestWorld& w) {
             for (auto* root : w.engine().roots())
                 if (auto* screen = root->getComponent<MessageBoxScreen>())
                     screen->showMessage("Saved", "Your progress is saved in the cloud.");
             w.frames(2);
         },
         "MessageText"},
        {"screen title", "Main_Settings", [](TestWorld& w) { w.frames(2); }, "Title"},
        {"ending caption", "Game_Play_Ending", [](TestWorld& w) { w.frames(2); }, "Caption"},
        {"coming soon caption", "Game_Play_ComingSoon", [](TestWorld& w) { w.frames(2); }, "Caption"},
        {"chapters coming soon", "Main_Hirune_Chapters_Main", [](TestWorld& w) { w.frames(2); }, "ComingSoon"},
        {"gallery coming soon", "Main_Hirune_Image", [](TestWorld& w) { w.frames(2); }, "ComingSoon"},
    };
    for (const Case& c : cases) {
        TestWorld world;
        engine::OffscreenBackend backend;
        world.engine().setBackend(&backend);
        // Names and backdrop are stored before the scene loads, because play reads its settings at
        // the start.
        engine::Prefs::setString("firstName", "Aki");
        engine::Prefs::setString("lastName", "Mori");
        engine::Prefs::setFloat("DialogAlpha", c.dialogAlpha);
        world.script(std::string("load ") + c.scene);
        world.frames(2);
        c.reach(world);
        engine::Object* o = world.find(c.label);
        auto* label = o ? o->getComponent<engine::Label>() : nullptr;
        // Stops the test here, since the next line dereferences the label.
        ASSERT_TRUE(label && o->activeInHierarchy() && !label->text.empty()) << c.what << " shows no text";
        EXPECT_GE(worstContrast(world, backend, *label), 4.5) << c.what << ": \"" << label->text.substr(0, 60) << "\"";
        // The backend is declared after the world and so destroyed before it; detaching it keeps
        // the engine from holding a dangling pointer.
        world.engine().setBackend(nullptr);
    }
}

TEST(Contrast, EveryScreenTitleStandsOutFromItsArtwork)
{
    TestWorld world;
    engine::OffscreenBackend backend;
    world.engine().setBackend(&backend);
    for (const auto& scene : world.engine().scenes().names()) {
        if (!scene.starts_with("Main_") || scene == "Main_IntroMovie")
            continue;
        world.script("load " + scene);
        world.frames(2);
        engine::Object* o = world.find("Title");
        auto* label = o ? o->getComponent<engine::Label>() : nullptr;
        // A screen without a visible title is skipped here, not failed as in the table above.
        if (!label || !o->activeInHierarchy())
            continue;
        EXPECT_GE(worstContrast(world, backend, *label), 4.5) << scene << ": \"" << label->text << "\"";
    }
    world.engine().setBackend(nullptr);
}

} // namespace
} // namespace novel::testing
