// Integer arrays in the preference store: the stored text, broken values and defaults.
#include "engine/core/debug_log.h"
#include "engine/prefs/prefs.h"
#include "prefs/temp_folder.h"
#include "state/prefs_x.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using engine::Prefs;
using novel::PrefsX;

// Each test gets its own fixture object and its own in-memory store. The tests share the key
// GamePoints, and the default-array test needs it to be absent at the start, so a value left by an
// earlier test would break it.
struct PrefsXTest : ::testing::Test {
    void SetUp() override { Prefs::openInMemory(); }
    void TearDown() override { Prefs::close(); }
};

// The text decodes to the tag byte 1, then four bytes per element, lowest byte first. {5} is 01 05
// 00 00 00, or AQUAAAA=, and an empty array is the tag alone, AQ==.
TEST_F(PrefsXTest, ArraysAreStoredAsBase64OfTagAndLittleEndianElements)
{
    struct Case {
        std::vector<int> array;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{}, "AQ=="},
        {{5}, "AQUAAAA="},
        {{1, 2}, "AQEAAAACAAAA"},
        {{-1}, "Af////8="},
        {{INT_MIN, INT_MAX, 0x01020304}, "AQAAAID///9/BAMCAQ=="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(PrefsX::SetIntArray("GamePoints", c.array));
        EXPECT_EQ(Prefs::getString("GamePoints"), c.text);
        EXPECT_EQ(PrefsX::GetIntArray("GamePoints"), c.array);
        // A stored array wins over the default of three nines. The first case shows that a stored
        // empty array still counts as a value.
        EXPECT_EQ(PrefsX::GetIntArray("GamePoints", 9, 3), c.array);
    }

    std::vector<int> zeros(50, 0);
    PrefsX::SetIntArray("GamePoints", zeros);
    std::string text = Prefs::getString("GamePoints");
    // One tag byte plus 50 times 4 bytes is 201 bytes, or 67 groups of three, so 268 characters
    // and no padding.
    EXPECT_EQ(text.size(), 268u);
    EXPECT_EQ(text, "AQAA" + std::string(264, 'A'));
    EXPECT_EQ(PrefsX::GetIntArray("GamePoints"), zeros);
}

// AQIDBAUG has the right tag but five bytes after it, which is not a whole number of four-byte
// elements. A wrong tag gets a log line of its own.
TEST_F(PrefsXTest, BrokenValuesReadAsEmptyWithOneLogLine)
{
    struct Case {
        const char* name;
        std::function<void()> store;
        std::string logLine;
    };
    const std::string corrupt = "Corrupt preference file for GamePoints";
    const std::vector<Case> cases = {
        {"six bytes", [] { Prefs::setString("GamePoints", "AQIDBAUG"); }, corrupt},
        {"tag byte 2", [] { Prefs::setString("GamePoints", "AgUAAAA="); }, "GamePoints is not a Int32 array"},
        {"tag byte 0, no elements", [] { Prefs::setString("GamePoints", "AA=="); }, "GamePoints is not a Int32 array"},
        {"empty text", [] { Prefs::setString("GamePoints", ""); }, corrupt},
        {"not Base64", [] { Prefs::setString("GamePoints", "A@UAAAA="); }, corrupt},
        {"length not a multiple of four", [] { Prefs::setString("GamePoints", "AQUAAAA"); }, corrupt},
        {"padding in the middle", [] { Prefs::setString("GamePoints", "AQ==AQ=="); }, corrupt},
        {"an integer under the key", [] { Prefs::setInt("GamePoints", 5); }, corrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.store();
        // Capturing starts after the value is stored, so the one expected line comes from the
        // read.
        engine::LogCapture log;
        EXPECT_TRUE(PrefsX::GetIntArray("GamePoints").empty());
        EXPECT_EQ(log.lines(), std::vector<std::string> {c.logLine});
        // The key exists, so the default array does not apply.
        log.clear();
        EXPECT_TRUE(PrefsX::GetIntArray("GamePoints", 0, 50).empty());
        EXPECT_EQ(log.lines(), std::vector<std::string> {c.logLine});
    }
}

TEST_F(PrefsXTest, DefaultArrayOnlyForAnAbsentKeyAndNothingWritten)
{
    int writes = 0;
    // The listener refers to the local counter, so it must be removed before this function
    // returns.
    int handle = Prefs::addWriteListener([&](std::string_view, const engine::PrefValue&) { ++writes; });
    engine::LogCapture log;

    EXPECT_EQ(PrefsX::GetIntArray("GamePoints", 0, 50), std::vector<int>(50, 0));
    EXPECT_EQ(PrefsX::GetIntArray("GamePoints", -3, 2), (std::vector<int> {-3, -3}));
    EXPECT_TRUE(PrefsX::GetIntArray("GamePoints", 1, 0).empty());
    // A negative count gives an empty array, just as zero does.
    EXPECT_TRUE(PrefsX::GetIntArray("GamePoints", 1, -4).empty());
    EXPECT_TRUE(PrefsX::GetIntArray("GamePoints").empty());

    Prefs::removeWriteListener(handle);
    EXPECT_EQ(writes, 0);
    EXPECT_FALSE(Prefs::hasKey("GamePoints"));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PrefsXTest, SetIntArrayIsFalseWhenTheStoreCannotKeepIt)
{
    testing_support::TempFolder temp;
    // A regular file stands where the store path needs a folder, so opening below it fails.
    testing_support::writeFile(temp / "blocked", "x");
    engine::LogCapture log;
    ASSERT_FALSE(Prefs::open(temp / "blocked/game"));
    EXPECT_FALSE(PrefsX::SetIntArray("GamePoints", {1, 2}));
    // The value is still readable after the failed write: false means not kept on disk, not
    // discarded.
    EXPECT_EQ(PrefsX::GetIntArray("GamePoints"), (std::vector<int> {1, 2}));
}

} // namespace
