// The pictures and clips the story names are where the game looks for them.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "generated_content.h"

namespace content_test {
namespace {

// Reads a little-endian number by starting at its last byte: 34 12 gives 0x1234. The cast to
// unsigned char keeps bytes from 0x80 up from being sign-extended. The bytes must lie inside the
// string, as nothing here checks it.
std::uint32_t le(const std::string& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// Entry names and data of a zip's central directory (stored entries only).
std::map<std::string, std::string> zipEntries(const std::string& zip)
{
    std::map<std::string, std::string> entries;
    // Searched from the back, because the end record closes the archive. Without one the map stays
    // empty, which the test below asserts against.
    const std::size_t end = zip.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos)
        return entries;
    std::size_t at = le(zip, end + 16, 4);
    const std::uint32_t count = le(zip, end + 10, 2);
    // Stops at the stated count, or earlier at a record that lacks the directory signature.
    for (std::uint32_t i = 0; i < count && zip.compare(at, 4, "PK\x01\x02", 4) == 0; ++i) {
        const std::uint32_t size = le(zip, at + 24, 4);
        const std::uint32_t nameLength = le(zip, at + 28, 2);
        const std::uint32_t extra = le(zip, at + 30, 2), comment = le(zip, at + 32, 2);
        const std::uint32_t local = le(zip, at + 42, 4);
        const std::string name = zip.substr(at + 46, nameLength);
        // The data follows the 30 fixed bytes of the local header and its name and extra field.
        // Their lengths are read from the local header itself, as its extra field may differ from
        // the directory's.
        const std::size_t data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
        entries[name] = zip.substr(data, size);
        // On to the next record: with "Sprite7.png", 11 letters and no extra or comment, that is
        // 46 + 11 = 57 bytes further.
        at += 46 + nameLength + extra + comment;
    }
    return entries;
}

TEST(AssetContent, EveryPictureTheStoryShowsIsAPngInTheBundle)
{
    const auto bundle = zipEntries(readFile(generatedContent().first / "StreamingAssets/AssetBundles/sprite_assets"));
    ASSERT_FALSE(bundle.empty());
    // A picture shown in many scenes is looked up once; the id 0 stands for no picture and is left
    // out.
    std::set<int> named;
    for (const auto& [id, scene] : generatedContent().story.scenes)
        for (int picture : {scene.background, scene.left, scene.right, scene.centre})
            if (picture != 0)
                named.insert(picture);
    for (int id : named) {
        auto entry = bundle.find("Sprite" + std::to_string(id) + ".png");
        ASSERT_NE(entry, bundle.end()) << "Sprite" << id;
        EXPECT_EQ(entry->second.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << "Sprite" << id;
    }
}

TEST(AssetContent, EveryClipTheStoryPlaysIsAnOggFile)
{
    // "gui" is looked for whatever the scenes say; theirs are added only when the number is above
    // zero.
    std::set<std::string> named {"gui"};
    for (const auto& [id, scene] : generatedContent().story.scenes)
        for (int clip : {scene.music, scene.effect})
            if (clip > 0)
                named.insert(std::to_string(clip));
    for (const auto& name : named) {
        const auto clip = readFile(generatedContent().first / ("Resources/AudioClips/AudioClip" + name + ".ogg"));
        // A file that can't be opened reads as an empty string, so a missing clip fails here under
        // its name instead of throwing.
        EXPECT_EQ(clip.substr(0, 4), "OggS") << "AudioClip" << name;
    }
}

} // namespace
} // namespace content_test
