// The offscreen renderer draws the probe scene's pictures, colours, text and controls
// on the pixels they belong to, and screenshots write those pixels; no display needed.
#include "probe_scene.h"

#include "engine/assets/resources.h"
#include "engine/core/debug_log.h"
#include "engine/render/sdl/draw_list_builder.h"
#include "engine/render/sdl/offscreen_backend.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using engine::Color;

namespace {

// One pixel to look at, with y growing downwards, and the colour expected there in channels from 0
// to 1.
struct Probe {
    const char* what;
    int x, y;
    Color expected;
};

::testing::AssertionResult near(const engine::Picture& frame, const Probe& p, int tolerance = 3)
{
    // The position is not checked against the picture here, so callers must pass a point that lies
    // inside it.
    const std::uint8_t* px = frame.pixel(p.x, p.y);
    // Scales each channel to a byte, so 1 becomes 255, and with the default tolerance of 3 a value
    // of 252 still passes. Alpha is not compared.
    int want[3] = {int(std::lround(p.expected.r * 255)), int(std::lround(p.expected.g * 255)),
                   int(std::lround(p.expected.b * 255))};
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(px[c]) - want[c]) > tolerance)
            return ::testing::AssertionFailure()
                << p.what << " at (" << p.x << "," << p.y << "): got " << int(px[0]) << "," << int(px[1]) << ","
                << int(px[2]) << " want " << want[0] << "," << want[1] << "," << want[2];
    return ::testing::AssertionSuccess();
}

// Gives each test a probe scene with one frame already rendered. The backend is declared after the
// engine and so is destroyed before it, which is why TearDown() detaches it first.
struct Offscreen : ::testing::Test {
    engine::Engine engine;
    engine::OffscreenBackend backend;

    void SetUp() override
    {
        engine.setBackend(&backend);
        probe::start(engine);
        // Nothing can be captured until a frame is rendered, so the first step belongs to the
        // setup.
        engine.step(1.0 / 60);
    }
    void TearDown() override { engine.setBackend(nullptr); }
};

} // namespace

TEST_F(Offscreen, DrawsEveryElementWhereItBelongs)
{
    const Color red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1), white(1, 1, 1), bg = probe::kBackground;
    // Many probes work in pairs, one inside an element and one just outside it, so a shifted or
    // wrongly sized element fails at least one. The mirrored sprite is read at the same two
    // columns as the plain one, 85 and 115, where red and green must change places.
    const Probe probes[] = {
        {"background", 5, 5, bg},
        {"sprite, left half", 85, 100, red},
        {"sprite, right half", 115, 100, green},
        {"beside the sprite", 75, 100, bg},
        {"above the sprite", 100, 86, bg},
        {"mirrored sprite, left half", 85, 200, green},
        {"mirrored sprite, right half", 115, 200, red},
        {"higher sorting order on top", 190, 100, blue},
        {"image, left half", 205, 30, red},
        {"image, right half", 235, 30, green},
        {"fitted image, left", 265, 40, red},
        {"fitted image leaves its rectangle's top", 265, 24, bg},
        {"half transparent white", 220, 70, Color::rgb(132, 137, 142)},
        {"pressed button tint", 340, 30, Color::rgb(200, 200, 200)},
        {"group of alpha 0", 340, 70, bg},
        {"scroll content inside the view", 340, 180, red},
        {"scroll content clipped below the view", 340, 230, bg},
        {"slider fill", 40, 255, Color::rgb(128, 128, 192)},
        {"slider track past the value", 150, 255, Color::rgb(0, 0, 128)},
        {"label glyph centred", 240, 120, white},
        {"label left of its centred glyph", 210, 120, bg},
        {"toggle box", 22, 22, Color::rgb(244, 238, 226)},
        {"toggle check", 35, 35, Color::rgb(44, 48, 72)},
        {"a field shows its own text, not its label's", 26, 73, Color::rgb(51, 51, 51)},
        {"field text in its label's place and colour", 26, 113, white},
    };
    engine::PictureRef frame = backend.capture();
    ASSERT_TRUE(frame);
    // The probe positions hold only for this frame size, and near() would read outside a smaller
    // picture, so a wrong size ends the test here.
    ASSERT_EQ(frame->width(), probe::kWidth);
    ASSERT_EQ(frame->height(), probe::kHeight);
    for (const auto& p : probes)
        EXPECT_TRUE(near(*frame, p));
}

TEST_F(Offscreen, ShowsTheLastRenderedFrame)
{
    // A change shows only once a frame has rendered it.
    engine.findObject("Veil")->setActive(false);
    ASSERT_TRUE(near(*backend.capture(), {"veil before the frame", 220, 70, Color::rgb(132, 137, 142)}));
    engine.step(1.0 / 60);
    EXPECT_TRUE(near(*backend.capture(), {"veil gone", 220, 70, probe::kBackground}));

    // A picture dropped by everyone is not drawn from a stale texture.
    engine.findObject("Picture")->getComponent<engine::Image>()->setPicture(probe::plain(Color(0, 0, 1), 4));
    // The first test finds red at this same point, so the blue expected below can only come from
    // the new picture.
    engine.step(1.0 / 60);
    EXPECT_TRUE(near(*backend.capture(), {"replaced picture", 205, 30, Color(0, 0, 1)}));
}

TEST_F(Offscreen, ScreenshotWritesThePixelsAsPng)
{
    // The process id in the name keeps test programs running at the same time from overwriting
    // each other's file.
    auto file =
        std::filesystem::path(::testing::TempDir()) / ("offscreen_probe_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(backend.screenshot(file));
    auto bytes = engine::readWholeFile(file);
    ASSERT_TRUE(bytes);
    auto span = std::as_bytes(std::span(bytes->data(), bytes->size()));
    engine::PictureRef decoded = engine::decodePng("shot", span);
    ASSERT_TRUE(decoded);
    // PNG loses nothing, so the decoded pixel has to be exactly 255, 0, 0, with no tolerance.
    EXPECT_TRUE(near(*decoded, {"sprite in the file", 85, 100, Color(1, 0, 0)}, 0));

    // Capturing starts after the successful save, so the message looked for below comes from the
    // failed one, whose folder does not exist.
    engine::LogCapture log;
    EXPECT_FALSE(backend.screenshot(std::filesystem::path(::testing::TempDir()) / "no_such_folder" / "x.png"));
    EXPECT_TRUE(log.containsPrefix("Picture could not be saved: "));
}

// Uses a bare backend instead of the fixture, whose SetUp() would already have rendered a frame.
// The refusal must log exactly one line.
TEST(OffscreenBackend, NothingToSaveBeforeTheFirstFrame)
{
    engine::OffscreenBackend backend;
    engine::LogCapture log;
    EXPECT_FALSE(backend.screenshot(std::filesystem::path(::testing::TempDir()) / "never.png"));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(Offscreen, PictureNamesOverlayWritesOnlyTheNamesInTheCorners)
{
    // Taken before the names are switched on, as the picture that the named frame is compared
    // with.
    engine::PictureRef plain = backend.capture();
    backend.setPictureNamesShown(true);
    engine.findObject("Veil")->setActive(true); // marks the tree dirty so the next frame draws
    engine.step(1.0 / 60);
    engine::PictureRef named = backend.capture();
    ASSERT_TRUE(plain && named);

    // Where the plates go: the overlay's own commands after the frame's.
    engine::DrawList list = engine::buildDrawList(engine);
    // The overlay's commands are appended to the list, so those from this index on are its own. Of
    // these, only the fills are kept as plates.
    const std::size_t drawn = list.commands.size();
    engine::addPictureNames(list);
    std::vector<engine::Rect> plates;
    for (std::size_t i = drawn; i < list.commands.size(); ++i)
        if (list.commands[i].kind == engine::DrawCommand::Kind::Fill)
            plates.push_back(list.commands[i].rect);
    ASSERT_FALSE(plates.empty()) << "the probe scene shows named pictures";

    // Starts at zero for each plate and counts the changed pixels found in it.
    std::vector<int> changedInPlate(plates.size());
    for (int y = 0; y < plain->height(); ++y)
        for (int x = 0; x < plain->width(); ++x) {
            // Compares red, green and blue only; a pixel that is the same in both frames needs no
            // plate around it.
            if (std::memcmp(plain->pixel(x, y), named->pixel(x, y), 3) == 0)
                continue;
            bool inside = false;
            for (std::size_t p = 0; p < plates.size(); ++p) {
                const auto& r = plates[p];
                // A plate's edge may fall between pixels, so one pixel more is allowed on each
                // side: a plate from x 10 with width 40 accepts columns 9 to 51. The loop does not
                // stop at the first match, so a pixel where plates overlap counts for each of
                // them.
                if (x >= r.x - 1 && x <= r.x + r.width + 1 && y >= r.y - 1 && y <= r.y + r.height + 1) {
                    inside = true;
                    ++changedInPlate[p];
                }
            }
            // An assertion rather than an expectation, so the first stray pixel ends the test
            // instead of reporting thousands.
            ASSERT_TRUE(inside) << "the overlay changed (" << x << "," << y << "), outside every name plate";
        }
    // The loop above would also pass if the overlay had drawn nothing, so each plate must show at
    // least one changed pixel.
    for (std::size_t p = 0; p < plates.size(); ++p)
        EXPECT_GT(changedInPlate[p], 0) << "plate " << p << " was not drawn";
}
