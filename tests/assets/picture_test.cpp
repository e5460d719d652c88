// PNG decoding and encoding of pictures.
#include "zip_fixture.h"

#include "engine/core/debug_log.h"
#include "engine/render/picture.h"

#include <gtest/gtest.h>

namespace {

using novel::testing::asBytes;

// Round-trips a four-pixel picture through PNG and checks how damaged input is reported. decodePng
// gives pixels at once, while readPng gives a picture that knows its size and decodes on demand,
// so the later tests walk one picture through pixels, dropPixels and decodeAhead in varying order.
// LogCapture counts the lines each failure leaves.
engine::Picture checker()
{
    // Two by two: opaque red, half-transparent green, fully transparent blue, white.
    return engine::Picture("checker", 2, 2, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 255, 255, 255, 255});
}

TEST(Picture, EncodedPictureDecodesToTheSamePixelsWithStraightAlpha)
{
    auto png = engine::encodePng(checker());
    ASSERT_FALSE(png.empty());
    auto decoded = engine::decodePng("Sprite7", png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->name(), "Sprite7");
    ASSERT_EQ(decoded->width(), 2);
    ASSERT_EQ(decoded->height(), 2);
    auto original = checker();
    // Two by two pixels of four bytes each make the 16 bytes compared. The transparent blue pixel
    // must keep its 255, which premultiplied alpha would turn to 0.
    EXPECT_EQ(std::vector<std::uint8_t>(decoded->pixels(), decoded->pixels() + 16),
              std::vector<std::uint8_t>(original.pixels(), original.pixels() + 16));
    // Column 1 of row 0 is the second pixel, bytes 4 to 7 of the array, so its alpha is the 128
    // given for green.
    EXPECT_EQ(decoded->pixel(1, 0)[3], 128);
}

TEST(Picture, BadBytesGiveNoPictureAndOneLineNamingTheFile)
{
    auto png = engine::encodePng(checker());
    std::vector<std::byte> truncated(png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2));
    struct Case {
        const char* what;
        std::vector<std::byte> bytes;
    } cases[] = {
        {"empty", {}},
        {"not a png", asBytes("GIF89a this is something else entirely")},
        {"cut in half", truncated},
    };
    for (auto& c : cases) {
        engine::LogCapture log;
        EXPECT_FALSE(engine::decodePng("Sprite3", c.bytes, "sprite_assets/Sprite3.png")) << c.what;
        EXPECT_FALSE(engine::readPng("Sprite3", c.bytes, "sprite_assets/Sprite3.png")) << c.what;
        // One line from decodePng and one from readPng: these inputs already fail when read,
        // before any pixels are asked for.
        ASSERT_EQ(log.lines().size(), 2u) << c.what;
        for (const auto& line : log.lines())
            EXPECT_NE(line.find("sprite_assets/Sprite3.png"), std::string::npos) << line;
    }
}

TEST(Picture, ReadPictureKnowsItsSizeAtOnceAndDecodesThePixelsWhenAsked)
{
    auto png = engine::encodePng(checker());
    auto read = engine::readPng("Sprite7", png, "sprite_assets/Sprite7.png");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->width(), 2);
    EXPECT_EQ(read->height(), 2);
    auto original = checker();
    EXPECT_EQ(std::vector<std::uint8_t>(read->pixels(), read->pixels() + 16),
              std::vector<std::uint8_t>(original.pixels(), original.pixels() + 16));

    // Dropped (its texture holds them), the pixels decode again the same.
    read->dropPixels();
    EXPECT_FALSE(read->holdsPixels());
    EXPECT_EQ(std::vector<std::uint8_t>(read->pixels(), read->pixels() + 16),
              std::vector<std::uint8_t>(original.pixels(), original.pixels() + 16));

    // Decoded ahead on another thread, whether from kept bytes or bytes read again, the
    // same pixels; and a bad file is still reported once, when first used.
    read->dropPixels();
    read->decodeAhead();
    // The repeated call must do no harm, whether the first is still under way or already done.
    read->decodeAhead();
    EXPECT_EQ(std::vector<std::uint8_t>(read->pixels(), read->pixels() + 16),
              std::vector<std::uint8_t>(original.pixels(), original.pixels() + 16));
    // The lambda holds its own copy of the bytes, so it can supply them however late it is called.
    auto reread = engine::readPng("Sprite9", png, "sprite_assets/Sprite9.png",
                                  [png] { return std::optional<std::vector<std::byte>>(png); });
    ASSERT_TRUE(reread);
    reread->decodeAhead();
    EXPECT_EQ(std::vector<std::uint8_t>(reread->pixels(), reread->pixels() + 16),
              std::vector<std::uint8_t>(original.pixels(), original.pixels() + 16));
}

TEST(Picture, ReadPictureWhoseImageDataIsBadIsReportedOnceWhenDecodedAndIsTransparent)
{
    // Whole chunks, so it reads; the image data inside is garbage.
    auto png = engine::encodePng(checker());
    std::string_view text(reinterpret_cast<const char*>(png.data()), png.size());
    auto data = text.find("IDAT");
    ASSERT_NE(data, std::string_view::npos);
    // Starts after the four letters of the chunk type and stops before the closing IEND chunk,
    // which is 12 bytes: length, type and checksum with no data. The IDAT length in front stays
    // intact, so the chunks can still be walked.
    for (std::size_t i = data + 4; i < png.size() - 12; ++i)
        png[i] = std::byte {0xff};
    engine::LogCapture log;
    auto read = engine::readPng("Sprite8", png, "sprite_assets/Sprite8.png");
    ASSERT_TRUE(read);
    read->decodeAhead();
    // The failure of the early decode is held back until the pixels are first used.
    EXPECT_TRUE(log.lines().empty());
    // This pixel was opaque white and the next one opaque red, so an alpha of 0 cannot be left
    // over from the source.
    EXPECT_EQ(read->pixel(1, 1)[3], 0);
    EXPECT_EQ(read->pixel(0, 0)[3], 0);
    read->dropPixels();
    EXPECT_EQ(read->pixel(0, 0)[3], 0) << "decoded again";
    // Decoding failed again after the drop, yet the count stays at one line for the picture's
    // whole life.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("sprite_assets/Sprite8.png"), std::string::npos) << log.lines()[0];
}

} // namespace
