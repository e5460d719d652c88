// Shrinking a picture averages the area each new pixel covers, by alpha.
#include "engine/render/picture.h"
#include "engine/render/picture_shrinking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Pixels = std::vector<std::uint8_t>;

// Fetches the shrunken picture in bands of at most `band` rows, each written at its own place in
// the output, four bytes to a pixel. The last band is cut to the rows that are left: 11 rows in
// bands of 3 start at 0, 3, 6 and 9, the last with 2 rows. `band` must be above zero, or y never
// moves on.
Pixels shrunk(const engine::Picture& picture, int width, int height, int band)
{
    engine::PictureShrinker shrinker(picture, width, height);
    Pixels out(std::size_t(width) * height * 4);
    for (int y = 0; y < height; y += band)
        shrinker.rows(y, std::min(band, height - y), out.data() + std::size_t(y) * width * 4);
    return out;
}

Pixels repeated(Pixels pixel, int count)
{
    Pixels out;
    for (int i = 0; i < count; ++i)
        out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
}

TEST(PictureShrinking, AveragesTheAreaEachNewPixelCoversWeightedByAlpha)
{
    // Three into two: each new pixel covers one and a half old ones, so the first is (0 * 1 + 90 *
    // 0.5) / 1.5 = 30 and the second (90 * 0.5 + 180) / 1.5 = 150. Beside a transparent pixel red
    // stays 255, as green weighs nothing, while alpha is 255 / 2 = 127.5, rounded up to 128.
    struct Case {
        const char* what;
        int width, height;
        Pixels pixels;
        int toWidth, toHeight;
        Pixels expected;
    } cases[] = {
        {"a flat colour stays exactly that colour", 3, 3, repeated({37, 201, 99, 255}, 9), 2, 2,
         repeated({37, 201, 99, 255}, 4)},
        {"pairs averaged",
         4,
         1,
         {0, 0, 0, 255, 100, 100, 100, 255, 200, 200, 200, 255, 200, 200, 200, 255},
         2,
         1,
         {50, 50, 50, 255, 200, 200, 200, 255}},
        {"a third of a pixel at the seam, three into two",
         3,
         1,
         {0, 0, 0, 255, 90, 90, 90, 255, 180, 180, 180, 255},
         2,
         1,
         {30, 30, 30, 255, 150, 150, 150, 255}},
        {"a transparent pixel lends no colour, only its alpha",
         2,
         1,
         {255, 0, 0, 255, 0, 255, 0, 0},
         1,
         1,
         {255, 0, 0, 128}},
        {"all transparent stays transparent", 2, 2, Pixels(16, 0), 1, 1, Pixels(4, 0)},
        {"rows as well as columns", 1, 2, {0, 0, 0, 255, 255, 255, 255, 255}, 1, 1, {128, 128, 128, 255}},
    };
    for (auto& c : cases) {
        engine::Picture picture("p", c.width, c.height, c.pixels);
        EXPECT_EQ(shrunk(picture, c.toWidth, c.toHeight, 1), c.expected) << c.what;
    }
}

TEST(PictureShrinking, BandsOfRowsGiveTheSameAsAllAtOnce)
{
    const int width = 37, height = 29;
    Pixels pixels;
    // The casts wrap at 256, so alpha runs through 0 to 255 about four times over the 1073 pixels
    // and every weight occurs, zero included.
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {std::uint8_t(i * 7), std::uint8_t(i * 13), std::uint8_t(i * 3), std::uint8_t(i)});
    engine::Picture picture("p", width, height, std::move(pixels));
    // Bands of 3, 3, 3 and 2 rows against a single one of 11. 29 rows into 11 is no whole ratio,
    // so old rows are shared across band borders and a band must count its part of them as the
    // full run does.
    EXPECT_EQ(shrunk(picture, 20, 11, 3), shrunk(picture, 20, 11, 11));
}

} // namespace
