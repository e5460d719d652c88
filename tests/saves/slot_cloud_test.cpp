// The save slots in the cloud copy: used slots go up without thumbnails or the play
// screen's part; a slot coming down is kept by the newer of the two saves, never
// deletes one, and is refused when it does not read.
#include "online/cloud_pairs.h"
#include "saves/slot_cloud.h"
#include "saves/slot_store.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace novel {
namespace {

SaveRecord savedAt(std::int64_t when, int scene)
{
    SaveRecord r;
    r.savedAt = when;
    r.chapterId = 41;
    r.seriesId = 294;
    r.sceneId = scene;
    r.words = "Words";
    r.play = {{"log", std::vector<std::string>(400, std::string(100, 'x'))}};
    return r;
}

std::vector<std::byte> png() { return {std::byte {0x89}, std::byte {'P'}}; }

struct SlotCloud : ::testing::Test {
    testing::TestWorld world; // a fresh slot store in memory
    std::string valueOf(const std::vector<CloudPair>& pairs, const std::string& key)
    {
        for (const auto& [k, v] : pairs)
            if (k == key)
                return v;
        return {};
    }
};

TEST_F(SlotCloud, UsedSlotsGoUpWithoutThumbnailOrPlayState)
{
    ASSERT_TRUE(SlotStore::write(3, savedAt(100, 64684), png()).ok());
    ASSERT_TRUE(SlotStore::write(slots::kFirstQuick, savedAt(200, 1002), png()).ok());
    auto pairs = CloudPairs::collectUpload();
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].first, "SaveSlot3");
    EXPECT_EQ(pairs[1].first, "SaveSlot37");
    EXPECT_LE(pairs[0].second.size(), slot_cloud::kMaxValueBytes) << "the 40 KB log stays home";
    auto record = readSaveRecord(pairs[0].second);
    ASSERT_TRUE(record.ok());
    EXPECT_EQ(record.value().sceneId, 64684);
    EXPECT_TRUE(record.value().play.empty());
}

TEST_F(SlotCloud, TheNewerSaveIsKeptAndNothingIsDeleted)
{
    ASSERT_TRUE(SlotStore::write(1, savedAt(500, 1), png()).ok()); // newer here
    ASSERT_TRUE(SlotStore::write(2, savedAt(100, 2), png()).ok()); // older here
    ASSERT_TRUE(SlotStore::write(4, savedAt(100, 4), png()).ok()); // deleted here at "now"
    ASSERT_TRUE(SlotStore::remove(4).ok());
    ASSERT_TRUE(SlotStore::write(6, savedAt(100, 6), png()).ok()); // not in the answer
    auto cloud = [](int slot, std::int64_t when, int scene) {
        SaveRecord r = savedAt(when, scene);
        r.play = nlohmann::json::object(); // as uploads send it
        return Vellix_KeyValue {42, 13, "SaveSlot" + std::to_string(slot), writeSaveRecord(r)};
    };
    CloudDownloadResult result = CloudPairs::applyDownload({
        cloud(1, 400, 91),
        cloud(2, 300, 92),
        cloud(3, 300, 93), // empty here
        cloud(4, 300, 94),
        {42, 13, "SaveSlot5", "{not a record"},
        {42, 13, "SaveSlot99", writeSaveRecord(savedAt(300, 99))},
    });
    EXPECT_EQ(SlotStore::read(1).record.sceneId, 1);
    EXPECT_FALSE(SlotStore::thumbnail(1).empty());
    EXPECT_EQ(SlotStore::read(2).record.sceneId, 92);
    EXPECT_TRUE(SlotStore::thumbnail(2).empty()) << "the cloud's copy has no thumbnail";
    EXPECT_EQ(SlotStore::read(3).record.sceneId, 93);
    EXPECT_EQ(SlotStore::read(4).status, SlotStatus::Empty) << "deleted after the cloud's save was made";
    EXPECT_EQ(SlotStore::read(5).status, SlotStatus::Empty);
    EXPECT_EQ(SlotStore::read(6).record.sceneId, 6);
    EXPECT_EQ(result.written, 2);
    ASSERT_EQ(result.ignored.size(), 4u);
    EXPECT_EQ(result.ignored[3], "SaveSlot99: not a key the game saves online");
}

} // namespace
} // namespace novel
