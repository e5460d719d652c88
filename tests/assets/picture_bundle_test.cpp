// The picture bundle over a zip made here, and pictures and texts from the resource folder.
#include "zip_fixture.h"

#include "engine/assets/picture_bundle.h"
#include "engine/assets/picture_resource.h"
#include "engine/assets/resources.h"
#include "engine/core/debug_log.h"
#include "engine/render/picture.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace {

using novel::testing::asBytes;
using novel::testing::asText;
using novel::testing::TempFolder;

// Checks picture bundles and resource lookups against small archives and folders written afresh
// for each test. One-colour PNGs let a test tell from a single red value which file a picture was
// decoded from. Each log capture starts after the setup it should ignore, so the lines it counts
// belong to the calls under test. The last tests offer a member, a picture and a file past the
// size limits and expect a refusal with one log line naming the file.
std::vector<std::byte> solidPng(std::uint8_t r, std::uint8_t g, std::uint8_t b, int width = 3, int height = 2)
{
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {r, g, b, 255});
    return engine::encodePng(engine::Picture("solid", width, height, std::move(pixels)));
}

// Gives each test an archive with one good picture, one member with a PNG signature but no PNG
// behind it, and one that is no picture, so a load can succeed, fail or find nothing.
class Bundle : public ::testing::Test {
protected:
    void SetUp() override
    {
        zip = folder.write("StreamingAssets/AssetBundles/sprite_assets",
                           novel::testing::zipArchive({
                               {"Sprite12.png", solidPng(200, 10, 20)},
                               {"Sprite13.png", asBytes("\x89PNG\r\n\x1a\n but the rest is lost")},
                               {"notes.txt", asBytes("not a picture")},
                           }));
    }
    TempFolder folder;
    std::filesystem::path zip;
};

TEST_F(Bundle, LoadsAPictureByNameOnceAndKeepsIt)
{
    auto bundle = engine::PictureBundle::open(zip);
    ASSERT_TRUE(bundle);
    auto picture = bundle->load("Sprite12");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 3);
    EXPECT_EQ(picture->height(), 2);
    // Coordinates count from zero, so (2, 1) is the last pixel of the 3x2 picture; index 0 is its
    // red value.
    EXPECT_EQ(picture->pixel(2, 1)[0], 200);
    EXPECT_EQ(bundle->load("Sprite12"), picture) << "decoded once, then the same picture";
    EXPECT_EQ(bundle->load("sprite12"), picture) << "names match without regard to case";
}

TEST_F(Bundle, AbsentAndDamagedPicturesAreNoPicture)
{
    auto bundle = engine::PictureBundle::open(zip);
    ASSERT_TRUE(bundle);
    engine::LogCapture log;
    EXPECT_FALSE(bundle->load("Sprite99"));
    // The archive does hold notes.txt, but a load asks for a picture, so this counts as absent
    // rather than damaged.
    EXPECT_FALSE(bundle->load("notes"));
    EXPECT_TRUE(log.lines().empty()) << "a picture the bundle lacks is an ordinary answer";

    EXPECT_FALSE(bundle->load("Sprite13"));
    // Fails like the first load but must add no log line, or a damaged picture asked for
    // repeatedly would flood the log.
    EXPECT_FALSE(bundle->load("Sprite13"));
    ASSERT_EQ(log.lines().size(), 1u) << "a damaged picture is reported once";
    EXPECT_NE(log.lines()[0].find("sprite_assets/Sprite13.png"), std::string::npos) << log.lines()[0];
}

TEST_F(Bundle, AFileThatIsNoZipOrIsMissingIsAbsent)
{
    // Starts with the signature of a zip entry but has no central directory, so looking at the
    // first bytes alone would accept it.
    auto notZip = folder.write("StreamingAssets/AssetBundles/broken", "PK\x03\x04 and then nothing of a zip");
    for (auto& file : {notZip, folder.path() / "StreamingAssets/AssetBundles/missing"}) {
        engine::LogCapture log;
        EXPECT_FALSE(engine::PictureBundle::open(file));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(file.filename().string()), std::string::npos) << log.lines()[0];
    }
}

TEST_F(Bundle, TwoBundlesOnOneFileShareItUntilTheLastCloses)
{
    auto first = engine::PictureBundle::open(zip);
    auto second = engine::PictureBundle::open(zip);
    ASSERT_TRUE(first && second);
    // Closing one bundle must leave the archive readable for the other, which has loaded nothing
    // yet.
    first.reset();
    EXPECT_TRUE(second->load("Sprite12"));
}

TEST_F(Bundle, PicturesReadTheirBytesAgainToDecodeAndOnesInUseKeepThemWhenItCloses)
{
    auto bundle = engine::PictureBundle::open(zip);
    ASSERT_TRUE(bundle);
    auto shown = bundle->load("Sprite12");
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->holdsPng()) << "a kept picture holds its size, not its file";
    EXPECT_EQ(shown->pixel(0, 0)[0], 200);
    shown->dropPixels();
    EXPECT_EQ(shown->pixel(0, 0)[0], 200) << "read from the bundle again and decoded";
    // With its pixels dropped and no PNG held, the picture now depends on the bundle. Closing the
    // bundle must therefore leave it the file's bytes, or it could not be decoded afterwards.
    shown->dropPixels();

    // The archive changes and is opened again, as a reload does.
    bundle.reset();
    EXPECT_TRUE(shown->holdsPng()) << "still shown as its bundle closed";
    // Same path and member name, but red 30 instead of 200, so the values below tell the old bytes
    // from the new.
    folder.write("StreamingAssets/AssetBundles/sprite_assets",
                 novel::testing::zipArchive({{"Sprite12.png", solidPng(30, 10, 20)}}));
    bundle = engine::PictureBundle::open(zip);
    ASSERT_TRUE(bundle);
    engine::LogCapture log;
    EXPECT_EQ(shown->pixel(0, 0)[0], 200) << "the picture on screen stays as it was";
    auto fresh = bundle->load("Sprite12");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->pixel(0, 0)[0], 30) << "the changed bundle from the next showing";
    // The streamed message is evaluated only when the check fails, and then there is a first line
    // to index.
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
}

// The content root is shared by the whole process, so it is saved before each test and put back
// after it; otherwise later tests would look in this test's folder.
class ContentFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = engine::Resources::contentRoot();
        engine::Resources::setContentRoot(folder.path());
    }
    void TearDown() override { engine::Resources::setContentRoot(previous); }
    TempFolder folder;
    std::filesystem::path previous;
};

TEST_F(ContentFolder, TextResourcesAreReadByPathWithoutExtension)
{
    folder.write("Resources/XML/main.xml", "<GameModel/>");
    folder.write("Resources/XML/notes", "plain");
    EXPECT_EQ(engine::Resources::loadText("XML/main"), "<GameModel/>");
    EXPECT_EQ(engine::Resources::loadText("XML/notes"), "plain");
    EXPECT_FALSE(engine::Resources::loadText("XML/chapter_9"));
    EXPECT_FALSE(engine::Resources::loadText("XML")) << "a folder is no resource";
    // This file lies one level above Resources, so ../secret with .xml added names a file that
    // exists: the lookup has to refuse the path, not just miss it.
    folder.write("secret.xml", "outside");
    EXPECT_FALSE(engine::Resources::loadText("../secret"));
    // Joining an absolute path to a folder with std::filesystem discards the folder, so a plain
    // join would leave the content root.
    EXPECT_FALSE(engine::Resources::loadText("/etc/passwd"));

    // A file written after the first lookup is seen, and a new content root is read.
    folder.write("Resources/XML/chapter_9.xml", "<ChapterModel/>");
    // The same name gave nothing above, so a miss must not be remembered.
    EXPECT_EQ(engine::Resources::loadText("XML/chapter_9"), "<ChapterModel/>");
    TempFolder other;
    other.write("Resources/XML/main.xml", "<Other/>");
    engine::Resources::setContentRoot(other.path());
    EXPECT_EQ(engine::Resources::loadText("XML/main"), "<Other/>");
}

TEST_F(ContentFolder, PictureResourcesAreDecodedOnceAndMissingOnesLogged)
{
    auto png = solidPng(1, 2, 3, 4, 4);
    folder.write("Resources/Art/splash.png", asText(png));
    auto picture = engine::loadPictureResource("Art/splash");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 4);
    EXPECT_EQ(engine::loadPictureResource("Art/splash"), picture);

    engine::LogCapture log;
    EXPECT_FALSE(engine::loadPictureResource("Art/missing"));
    EXPECT_TRUE(log.containsPrefix("Picture resource not found: Art/missing"));
}

} // namespace

namespace {

// A PNG header (signature and IHDR) claiming the given size, with nothing behind it.
std::vector<std::byte> pngHeaderClaiming(std::uint32_t width, std::uint32_t height)
{
    std::string png = "\x89PNG\r\n\x1a\n";
    // The length is passed because the literal starts with zero bytes, where a C string would end.
    // The chunk length before IHDR is 13: two 4-byte sizes and the five bytes added after them.
    png += std::string("\0\0\0\x0dIHDR", 8);
    // PNG stores numbers with the high byte first: 9000 is 0x2328 and goes out as 00 00 23 28.
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            png += char((v >> shift) & 0xff);
    // Bit depth 8 and colour type 6 (RGBA), then zeros for compression, filter and interlace.
    png += std::string("\x08\x06\0\0\0", 5);
    png += std::string(4, '\0'); // CRC, never reached
    return asBytes(png);
}

TEST(BundleLimits, OversizeMembersAndPicturesAreRefusedBeforeTheyAreInflated)
{
    struct Case {
        const char* name;
        std::vector<std::byte> head;
        std::uint32_t size;
        const char* logged;
    };
    // Each case breaks one limit only: 80 MiB behind a small 16x16 header, then 9000 pixels across
    // in a member of 4096 bytes.
    const Case cases[] = {
        {"a member that inflates to 80 MiB", pngHeaderClaiming(16, 16), 80u << 20, "Picture is too large"},
        {"a picture of 9000x16 pixels", pngHeaderClaiming(9000, 16), 4096, "is over the limit of 8192x8192"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        auto zip = folder.write("StreamingAssets/AssetBundles/sprite_assets",
                                novel::testing::zipBomb("Sprite1.png", c.head, c.size));
        // The archive stays under 1 MiB even with 80 MiB inside, so its size on disk cannot be
        // what gets the picture refused.
        EXPECT_LT(std::filesystem::file_size(zip), 1u << 20);
        auto bundle = engine::PictureBundle::open(zip);
        ASSERT_TRUE(bundle);
        engine::LogCapture log;
        EXPECT_FALSE(bundle->load("Sprite1"));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.logged), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("Sprite1.png"), std::string::npos) << log.lines()[0];
    }
}

TEST(ResourceLimits, AnOversizeResourceIsNotReadAndItsSizeIsLogged)
{
    TempFolder folder;
    auto clip = folder.write("Resources/AudioClips/AudioClip9.ogg", "");
    // Sparse: it takes no disk, and nothing of it is ever read.
    std::filesystem::resize_file(clip, engine::Resources::kMaxResourceBytes + 1);
    engine::Resources::setContentRoot(folder.path());
    engine::LogCapture log;
    EXPECT_FALSE(engine::Resources::loadBytes("AudioClips/AudioClip9", {".ogg"}));
    // Moves the shared root off the temporary folder before the ASSERT below, which would leave
    // the test early on failure.
    engine::Resources::setContentRoot("content");
    ASSERT_EQ(log.lines().size(), 1u);
    // 64 MiB is 64 * 1024 * 1024 = 67108864 bytes, and the file is one byte longer, so this also
    // pins the limit as inclusive.
    EXPECT_NE(log.lines()[0].find("AudioClips/AudioClip9.ogg is 67108865 bytes, more than the limit of 64 MiB"),
              std::string::npos)
        << log.lines()[0];
}

} // namespace
