// PNG decoding and encoding of pictures.
#include "zip_fixture.h"

#include "engine/core/debug_log.h"
#include "engine/render/picture.h"

#include <gtest/gtest.h>

namespace {

using novel::testing::asBytes;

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
    EXPECT_EQ(std::vector<std::uint8_t>(decoded->pixels(), decoded->pixels() + 16),
              std::vector<std::uint8_t>(original.pixels(), original.pixels() + 16));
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
        ASSERT_EQ(log.lines().size(), 1u) << c.what;
        EXPECT_NE(log.lines()[0].find("sprite_assets/Sprite3.png"), std::string::npos) << log.lines()[0];
    }
}

} // namespace
