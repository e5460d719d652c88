// Decoded pictures and their textures stay within the picture memory budget: showing
// one picture after another gives back the ones shown longest ago, never one on
// screen, and a picture whose texture went is drawn right when it comes back.
#include "engine/render/picture.h"
#include "engine/render/picture_memory.h"
#include "engine/render/sdl/draw_list.h"
#include "engine/render/sdl/sdl_painter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kSide = 64;
constexpr std::size_t kPictureBytes = std::size_t(kSide) * kSide * 4;

// A picture read from PNG bytes (so it can decode again), one flat colour.
engine::PictureRef flat(std::uint8_t red)
{
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < kSide * kSide; ++i)
        pixels.insert(pixels.end(), {red, 40, 200, 255});
    engine::Picture raw("flat", kSide, kSide, std::move(pixels));
    return engine::readPng("flat" + std::to_string(red), engine::encodePng(raw));
}

engine::DrawList showing(const std::vector<engine::PictureRef>& pictures)
{
    engine::DrawList list;
    list.screenSize = {float(kSide * 4), float(kSide)};
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        engine::DrawCommand c;
        c.kind = engine::DrawCommand::Kind::Picture;
        c.rect = {float(i) * kSide, 0, kSide, kSide};
        c.picture = pictures[i];
        list.commands.push_back(c);
    }
    return list;
}

struct PictureBudget : ::testing::Test {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<engine::SdlPainter> painter;
    std::size_t budgetBefore = engine::PictureMemory::budget();

    void SetUp() override
    {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kSide * 4, kSide, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(surface);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_TRUE(renderer);
        painter = std::make_unique<engine::SdlPainter>(renderer);
        // Room for three pictures' textures on top of whatever else holds memory.
        engine::PictureMemory::setBudget(engine::PictureMemory::used() + 3 * kPictureBytes);
    }
    void TearDown() override
    {
        painter.reset();
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (surface)
            SDL_FreeSurface(surface);
        engine::PictureMemory::setBudget(budgetBefore);
    }
    int redAt(int x)
    {
        auto frame = painter->readPixels(surface->w, surface->h);
        return frame ? frame->pixel(x, kSide / 2)[0] : -1;
    }
};

TEST_F(PictureBudget, GivesBackWhatWasShownLongestAgoAndKeepsWhatIsShown)
{
    std::vector<engine::PictureRef> pictures;
    for (int i = 0; i < 8; ++i)
        pictures.push_back(flat(std::uint8_t(20 + 20 * i)));
    const std::size_t base = engine::PictureMemory::used();

    // One at a time, with the first kept on screen throughout.
    engine::PictureMemory::resetPeak();
    for (int i = 1; i < 8; ++i) {
        painter->paint(showing({pictures[0], pictures[i]}));
        EXPECT_LE(engine::PictureMemory::used(), base + 3 * kPictureBytes) << "after picture " << i;
        EXPECT_EQ(redAt(kSide / 2), 20) << "the picture on screen stays drawn";
        EXPECT_EQ(redAt(kSide + kSide / 2), 20 + 20 * i);
    }
    EXPECT_LE(engine::PictureMemory::peak(), base + 3 * kPictureBytes)
        << "a picture decoded for its texture holds both for a moment: room is made for both";
    for (const auto& p : pictures)
        EXPECT_FALSE(p->holdsPixels()) << "a texture holds the pixels; the picture keeps only its PNG";

    // Four on screen at once is over the budget, and all four are drawn.
    painter->paint(showing({pictures[0], pictures[1], pictures[2], pictures[3]}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(redAt(i * kSide + kSide / 2), 20 + 20 * i) << "picture " << i << " on screen";
    EXPECT_EQ(engine::PictureMemory::used(), base + 4 * kPictureBytes);

    // The next frame shows one: the others go as soon as it is painted.
    painter->paint(showing({pictures[7]}));
    EXPECT_LE(engine::PictureMemory::used(), base + 3 * kPictureBytes);

    // Pictures that are gone give back what they held.
    painter.reset();
    pictures.clear();
    EXPECT_EQ(engine::PictureMemory::used(), base);
}

TEST_F(PictureBudget, APictureDrawnSmallerHoldsATextureOfThatSizeUntilItIsDrawnLarger)
{
    auto picture = flat(90);
    const std::size_t base = engine::PictureMemory::used();
    auto drawnAt = [&](float side) {
        engine::DrawList list = showing({picture});
        list.commands[0].rect = {0, 0, side, side};
        return list;
    };
    painter->paint(drawnAt(kSide / 4));
    EXPECT_EQ(engine::PictureMemory::used(), base + kPictureBytes / 16) << "a quarter-size texture";
    EXPECT_EQ(painter->readPixels(surface->w, surface->h)->pixel(kSide / 8, kSide / 8)[0], 90);
    EXPECT_FALSE(picture->holdsPixels());

    // A little larger: made again, twice the size it was, to be made again seldom.
    painter->paint(drawnAt(kSide / 4 + 4));
    EXPECT_EQ(engine::PictureMemory::used(), base + kPictureBytes / 4) << "a half-size texture";

    // The view grew: the picture is decoded again and drawn from a texture of its own size.
    painter->paint(drawnAt(kSide));
    EXPECT_EQ(engine::PictureMemory::used(), base + kPictureBytes);
    EXPECT_EQ(redAt(kSide - 2), 90) << "drawn whole at full size";
    EXPECT_FALSE(picture->holdsPixels());

    // Smaller again, it keeps the full-size texture rather than shrinking at every size.
    painter->paint(drawnAt(kSide / 2));
    EXPECT_EQ(engine::PictureMemory::used(), base + kPictureBytes);
}

} // namespace
