// The pictures and clips the story names are where the game looks for them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "engine/render/picture.h"
#include "generated_content.h"
#include "state/state_trigger_tables.h"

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

// A picture shrunk to a small grey thumbnail, each cell the mean brightness of its
// block: what a glance at the gallery grid takes in.
std::vector<float> thumbnail(const std::string& png)
{
    constexpr int kAcross = 32, kDown = 18;
    const auto bytes = std::as_bytes(std::span(png.data(), png.size()));
    const auto picture = engine::decodePng("thumbnail", bytes);
    std::vector<float> cells(kAcross * kDown, 0);
    if (!picture)
        return cells;
    const int w = picture->width(), h = picture->height();
    const std::uint8_t* px = picture->pixels();
    std::vector<int> counts(cells.size(), 0);
    for (int y = 0; y < h; y += 4)
        for (int x = 0; x < w; x += 4) {
            const std::uint8_t* p = px + (static_cast<std::size_t>(y) * w + x) * 4;
            const std::size_t cell = static_cast<std::size_t>(y * kDown / h) * kAcross + x * kAcross / w;
            cells[cell] += 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
            ++counts[cell];
        }
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i] /= static_cast<float>(std::max(1, counts[i]));
    return cells;
}

// How far apart two thumbnails look: the mean difference of their cells after each is
// taken relative to its own average brightness, so a lighter copy of a picture is still
// a copy.
float lookApart(const std::vector<float>& a, const std::vector<float>& b)
{
    float meanA = 0, meanB = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        meanA += a[i], meanB += b[i];
    meanA /= static_cast<float>(a.size()), meanB /= static_cast<float>(b.size());
    float sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::fabs((a[i] - meanA) - (b[i] - meanB));
    return sum / static_cast<float>(a.size());
}

// Each gallery picture is its own composition: within a route no two are the same scene
// painted again with a little change.
TEST(AssetContent, NoTwoGalleryPicturesOfARouteAreNearCopies)
{
    const auto bundle = zipEntries(readFile(generatedContent().first / "StreamingAssets/AssetBundles/sprite_assets"));
    std::map<std::string, std::vector<std::pair<int, std::vector<float>>>> byRoute;
    for (const auto& row : novel::kGalleryUnlocks) {
        const auto entry = bundle.find("Sprite" + std::to_string(row.backgroundImageId) + ".png");
        ASSERT_NE(entry, bundle.end()) << row.backgroundImageId;
        const std::string route(row.firstKey.substr(0, row.firstKey.find("Row")));
        byRoute[route].emplace_back(row.backgroundImageId, thumbnail(entry->second));
    }
    ASSERT_EQ(byRoute.size(), 4u);
    for (const auto& [route, pictures] : byRoute)
        for (std::size_t i = 0; i < pictures.size(); ++i)
            for (std::size_t j = i + 1; j < pictures.size(); ++j)
                EXPECT_GT(lookApart(pictures[i].second, pictures[j].second), 9.0f)
                    << route << ": Sprite" << pictures[i].first << " and Sprite" << pictures[j].first << " look alike";
}

} // namespace
} // namespace content_test
