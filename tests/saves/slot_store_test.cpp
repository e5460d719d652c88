// The slot store: a record comes back as written; a slot that does not read is damaged
// and leaves the others alone; slots stay with their content folder; a store file
// that is no store is kept aside.
#include "engine/prefs/sqlite_prefs_store.h"
#include "saves/slot_store.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <fstream>

namespace novel {
namespace {

SaveRecord sampleRecord()
{
    SaveRecord r;
    r.savedAt = 1767225600;
    r.chapterId = 191;
    r.seriesId = 1910;
    r.sceneId = 19101;
    r.route = "Sorei";
    r.chapterTitle = "The Lamp";
    r.words = "The lamp turned once…";
    r.points = {2, 1, 0};
    r.pointChapters = {191, 191, 0};
    r.pointStory = 5;
    r.forcedChapterId = 193;
    r.forcedSeriesId = 1930;
    r.forcedSceneId = 19301;
    r.musicId = 12;
    r.play = {{"log", {"one", "two"}}};
    return r;
}

std::vector<std::byte> bytes(std::string_view text)
{
    const auto* b = reinterpret_cast<const std::byte*>(text.data());
    return {b, b + text.size()};
}

struct SlotStoreTest : ::testing::Test {
    testing::TempFolder data, contentA, contentB;
    void TearDown() override { SlotStore::close(); }
    // The store file opened by hand, as a damaged or hostile one would be made.
    void writeRaw(const std::string& key, const std::string& value)
    {
        SlotStore::close();
        auto store = engine::SqlitePrefsStore::open(data.path() / SlotStore::kFileName);
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(store.value()->put(key, engine::PrefValue::ofText(value)).ok());
    }
};

TEST_F(SlotStoreTest, ARecordAndItsThumbnailComeBackAsWritten)
{
    SlotStore::open(data.path(), contentA.path());
    EXPECT_EQ(SlotStore::read(3).status, SlotStatus::Empty);
    ASSERT_TRUE(SlotStore::write(3, sampleRecord(), bytes("PNG")).ok());
    SlotStore::close();

    SlotStore::open(data.path(), contentA.path());
    SlotState state = SlotStore::read(3);
    ASSERT_EQ(state.status, SlotStatus::Used) << state.problem;
    const SaveRecord& r = state.record;
    EXPECT_EQ(r.chapterId, 191);
    EXPECT_EQ(r.sceneId, 19101);
    EXPECT_EQ(r.words, "The lamp turned once…");
    EXPECT_EQ(r.points, (std::vector<int> {2, 1, 0}));
    EXPECT_EQ(r.forcedSceneId, 19301);
    EXPECT_EQ(r.play["log"][1], "two");
    EXPECT_EQ(SlotStore::thumbnail(3), bytes("PNG"));

    ASSERT_TRUE(SlotStore::remove(3).ok());
    EXPECT_EQ(SlotStore::read(3).status, SlotStatus::Empty);
    EXPECT_TRUE(SlotStore::thumbnail(3).empty());
}

TEST_F(SlotStoreTest, ADamagedSlotSaysWhyAndLeavesTheOthers)
{
    SlotStore::open(data.path(), contentA.path());
    ASSERT_TRUE(SlotStore::write(1, sampleRecord(), {}).ok());
    const std::string id = SlotStore::contentId();
    SaveRecord newer = sampleRecord();
    std::string newerText = writeSaveRecord(newer);
    newerText.replace(newerText.find("\"format\":1"), 10, "\"format\":99");
    SaveRecord noPosition = sampleRecord();
    std::string noPositionText = writeSaveRecord(noPosition);
    noPositionText.replace(noPositionText.find("\"chapter\":191"), 13, "\"chapter\":-4");
    const std::pair<int, std::string> damaged[] = {
        {2, "{\"format\":1, \"chap"},   // cut short
        {3, newerText},                 // from a newer game
        {4, noPositionText},            // an id out of range
        {5, "[1,2,3]"},                 // not an object
        {6, std::string(9 << 20, ' ')}, // past any real save's size
    };
    for (const auto& [slot, text] : damaged)
        writeRaw(id + "/" + std::to_string(slot), text);
    SlotStore::open(data.path(), contentA.path());
    EXPECT_EQ(SlotStore::read(1).status, SlotStatus::Used);
    for (const auto& [slot, text] : damaged) {
        SlotState state = SlotStore::read(slot);
        EXPECT_EQ(state.status, SlotStatus::Damaged) << "slot " << slot;
        EXPECT_FALSE(state.problem.empty()) << "slot " << slot;
    }
    EXPECT_NE(SlotStore::read(3).problem.find("newer version"), std::string::npos);
    // A damaged slot can be saved over.
    EXPECT_TRUE(SlotStore::write(2, sampleRecord(), {}).ok());
    EXPECT_EQ(SlotStore::read(2).status, SlotStatus::Used);
}

TEST_F(SlotStoreTest, TwoContentFoldersDoNotSeeEachOthersSlots)
{
    SlotStore::open(data.path(), contentA.path());
    ASSERT_TRUE(SlotStore::write(1, sampleRecord(), {}).ok());
    SlotStore::open(data.path(), contentB.path());
    EXPECT_EQ(SlotStore::read(1).status, SlotStatus::Empty);
    SaveRecord other = sampleRecord();
    other.chapterId = 7;
    ASSERT_TRUE(SlotStore::write(1, other, {}).ok());
    // The same folder by another spelling is the same content.
    SlotStore::open(data.path(), contentA.path() / "." / "");
    EXPECT_EQ(SlotStore::read(1).record.chapterId, 191);
    SlotStore::open(data.path(), contentB.path());
    EXPECT_EQ(SlotStore::read(1).record.chapterId, 7);
}

TEST_F(SlotStoreTest, AFileThatIsNoStoreIsKeptAsideAndSavingGoesOn)
{
    {
        std::ofstream junk(data.path() / SlotStore::kFileName);
        junk << "this is not a database, but somebody's saves may be in it";
    }
    SlotStore::open(data.path(), contentA.path());
    EXPECT_EQ(SlotStore::read(1).status, SlotStatus::Empty);
    EXPECT_TRUE(SlotStore::write(1, sampleRecord(), {}).ok());
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data.path()))
        kept += entry.path().filename().string().starts_with("saves.sqlite3.corrupt-");
    EXPECT_EQ(kept, 1);
}

TEST(SaveRecordText, FirstWordsCutAtAWordAndNeverInsideACharacter)
{
    EXPECT_EQ(firstWords("Short line."), "Short line.");
    EXPECT_EQ(firstWords("  spaced\n\tout  "), "spaced out");
    EXPECT_EQ(firstWords("one two three four", 12), "one two…");
    // No spaces at all (Japanese): cut at the limit, on a character boundary.
    EXPECT_EQ(firstWords("あいうえおかきくけこ", 4), "あいうえ…");
}

} // namespace
} // namespace novel
