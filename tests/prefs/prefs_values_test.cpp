// What the store keeps and gives back, on the file and in memory alike: exact bytes,
// kinds, removal, order, listeners and refused writes.
#include "engine/core/debug_log.h"
#include "engine/prefs/prefs.h"
#include "prefs/temp_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using engine::PrefKind;
using engine::Prefs;
using engine::PrefValue;

// Runs the preference store's promises twice, once on a file in a temporary folder and once in
// memory. Prefs is reached through static calls, so the fixture opens the store before a test and
// closes it afterwards, and the tests share it without holding an object. They write, call
// reopen() where persistence matters, and read back. On the file that forces a read from disk,
// while in memory reopen() leaves the open store as it is.
enum class Backend { File, Memory };

// TearDown() runs before the members are destroyed, so the store is closed before m_folder removes
// the files under it.
class PrefsValuesTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override { reopen(); }
    void TearDown() override { Prefs::close(); }

    // Closes and opens again: on the file, everything must come back from disk.
    void reopen()
    {
        // Tests also call this with the store still open, so the file branch relies on open()
        // accepting that. A failed assertion here leaves reopen() but does not end the test that
        // called it.
        if (GetParam() == Backend::File)
            ASSERT_TRUE(Prefs::open(m_folder.path()));
        else if (!m_opened)
            Prefs::openInMemory();
        m_opened = true;
    }

    testing_support::TempFolder m_folder;
    // Keeps later calls to reopen() from opening the memory store a second time. The file branch
    // never reads it.
    bool m_opened = false;
};

std::string everyByte(std::size_t size)
{
    std::string bytes(size, '\0');
    // Since 7 is odd, i * 7 takes all 256 byte values once within a block of 256. Adding i / 256
    // shifts the next block by one, so blocks differ: index 0 gives 0, while index 256 gives 1793,
    // which is 1 as a byte. A lost or repeated block would therefore show.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 256);
    return bytes;
}

TEST_P(PrefsValuesTest, ValuesOfEveryKindComeBackExactly)
{
    using namespace std::string_literals;
    struct Case {
        std::string key;
        PrefValue value;
    };
    // The s suffix keeps bytes after a NUL: "a\0b\0"s is four bytes long, where a plain C string
    // would end after the a. Keys that differ by case alone must stay separate entries.
    const std::vector<Case> cases = {
        {"zero", PrefValue::ofInt(0)},
        {"min", PrefValue::ofInt(INT_MIN)},
        {"max", PrefValue::ofInt(INT_MAX)},
        {"half", PrefValue::ofFloat(0.5f)},
        {"tiny", PrefValue::ofFloat(std::numeric_limits<float>::denorm_min())},
        {"infinite", PrefValue::ofFloat(-std::numeric_limits<float>::infinity())},
        {"third", PrefValue::ofFloat(1.0f / 3.0f)},
        {"empty text", PrefValue::ofText("")},
        {"unicode", PrefValue::ofText("名前 é 😀")},
        {"nul inside", PrefValue::ofText("a\0b\0"s)},
        {"one mebibyte", PrefValue::ofText(everyByte(1 << 20))},
        {"", PrefValue::ofText("the empty key is a key")},
        {"key\0with nul"s, PrefValue::ofInt(7)},
        {"\xff\xfe binary key"s, PrefValue::ofInt(8)},
        {"Case", PrefValue::ofInt(1)},
        {"case", PrefValue::ofInt(2)},
        {"CASE", PrefValue::ofText("3")},
    };
    // Everything is written before anything is read, so two keys that the store confused would
    // overwrite each other and fail below.
    for (const auto& c : cases) {
        bool ok = c.value.kind == PrefKind::Int ? Prefs::setInt(c.key, c.value.intValue)
            : c.value.kind == PrefKind::Float   ? Prefs::setFloat(c.key, c.value.floatValue)
                                                : Prefs::setString(c.key, c.value.text);
        EXPECT_TRUE(ok) << c.key;
    }
    // Pass 0 reads from the store that took the writes, pass 1 from the file after a close and
    // reopen. Memory stops after pass 0, because reopen() does not open it again once closed.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : cases) {
            SCOPED_TRACE("key \"" + c.key + "\" pass " + std::to_string(pass));
            ASSERT_TRUE(Prefs::hasKey(c.key));
            switch (c.value.kind) {
            case PrefKind::Int:
                // No case holds -99, so a missing value or one of the wrong kind cannot pass as a
                // match.
                EXPECT_EQ(Prefs::getInt(c.key, -99), c.value.intValue);
                break;
            case PrefKind::Float: {
                float read = Prefs::getFloat(c.key, -99.0f);
                // Comparing bytes demands the same bit pattern, where == would also accept -0.0
                // for 0.0.
                EXPECT_EQ(std::memcmp(&read, &c.value.floatValue, sizeof read), 0) << read;
                break;
            }
            default:
                EXPECT_EQ(Prefs::getString(c.key, "fallback"), c.value.text);
                break;
            }
        }
        Prefs::close();
        reopen();
        if (GetParam() == Backend::Memory)
            break;
    }
}

TEST_P(PrefsValuesTest, WritingAKeyReplacesItsKindAndOtherKindsReadAsFallback)
{
    Prefs::setInt("k", 5);
    Prefs::setString("k", "five");
    reopen();
    EXPECT_TRUE(Prefs::hasKey("k"));
    // A number asked of a text entry gives the caller's fallback. Nothing is converted, and the
    // earlier 5 must not reappear.
    EXPECT_EQ(Prefs::getInt("k", -1), -1);
    EXPECT_EQ(Prefs::getFloat("k", -1.5f), -1.5f);
    EXPECT_EQ(Prefs::getString("k", "x"), "five");
    Prefs::setFloat("k", 2.0f);
    EXPECT_EQ(Prefs::getString("k", "x"), "x");
    EXPECT_EQ(Prefs::getInt("k", 3), 3);
    EXPECT_EQ(Prefs::getFloat("k"), 2.0f);
    // One entry after three writes shows that no value of an earlier kind was left behind under
    // the same key.
    auto all = Prefs::all();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].second, PrefValue::ofFloat(2.0f));

    EXPECT_FALSE(Prefs::hasKey("absent"));
    EXPECT_EQ(Prefs::getInt("absent"), 0);
    EXPECT_EQ(Prefs::getString("absent"), "");
}

TEST_P(PrefsValuesTest, AllIsSortedByKeyBytesAndRemovalsAreKept)
{
    // Written out of order on purpose. Bytes compare as unsigned: B is 0x42, a is 0x61 and 0xc3
    // comes last, whereas signed chars would put 0xc3 ahead of B.
    for (std::string key : {"b", "B", "a", "\xc3\xa9", "ab", ""})
        Prefs::setInt(key, 1);
    Prefs::deleteKey("ab");
    // Deleting an absent key must leave the other entries alone.
    Prefs::deleteKey("never there");
    reopen();
    std::vector<std::string> keys;
    for (auto& [key, value] : Prefs::all())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string> {"", "B", "a", "b", "\xc3\xa9"}));

    Prefs::deleteAll();
    reopen();
    EXPECT_TRUE(Prefs::all().empty());
    EXPECT_FALSE(Prefs::hasKey("a"));
}

TEST_P(PrefsValuesTest, ListenersSeeEveryWriteAndEveryRemoval)
{
    std::vector<std::pair<std::string, PrefValue>> seen;
    // The key arrives as a view, so the listener stores its own string copy. It refers to a local
    // vector and is removed before the test ends.
    int handle = Prefs::addWriteListener([&](std::string_view key, const PrefValue& v) { seen.emplace_back(key, v); });
    Prefs::setInt("n", 1);
    // Writing an unchanged value still counts as a write and is reported again.
    Prefs::setInt("n", 1);
    Prefs::setFloat("f", 0.25f);
    Prefs::setString("t", "x");
    Prefs::deleteKey("n");
    Prefs::deleteKey("n"); // absent now: nothing to tell
    // By now n is gone, so this must report f and then t, one removal per remaining key.
    Prefs::deleteAll();
    Prefs::removeWriteListener(handle);
    Prefs::setInt("after", 1);

    const std::vector<std::pair<std::string, PrefValue>> expected = {
        {"n", PrefValue::ofInt(1)},    {"n", PrefValue::ofInt(1)},  {"f", PrefValue::ofFloat(0.25f)},
        {"t", PrefValue::ofText("x")}, {"n", PrefValue::deleted()}, {"f", PrefValue::deleted()},
        {"t", PrefValue::deleted()},
    };
    EXPECT_EQ(seen, expected);
}

TEST_P(PrefsValuesTest, OversizedOrNotANumberWritesAreRefusedClearly)
{
    std::vector<std::string> told;
    int handle = Prefs::addWriteListener([&](std::string_view key, const PrefValue&) { told.emplace_back(key); });
    engine::LogCapture log;
    Prefs::setString("kept", "old");

    // One byte over the limit is the smallest size that must be refused.
    EXPECT_FALSE(Prefs::setInt(std::string(Prefs::kMaxKeyBytes + 1, 'k'), 1));
    // A refused overwrite must leave the old value in place and tell no listener, which the checks
    // on told and "kept" confirm.
    EXPECT_FALSE(Prefs::setString("kept", std::string(Prefs::kMaxTextBytes + 1, 't')));
    EXPECT_FALSE(Prefs::setFloat("nan", std::nanf("")));
    Prefs::removeWriteListener(handle);

    EXPECT_EQ(told, std::vector<std::string> {"kept"});
    EXPECT_EQ(Prefs::getString("kept"), "old");
    EXPECT_FALSE(Prefs::hasKey("nan"));
    // Fatal, because the lines below index into the list. Three refusals must give one log line
    // apiece, in call order.
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_TRUE(log.lines()[0].starts_with("Preference write refused for key \"kkkk")) << log.lines()[0];
    // 1048577 is kMaxKeyBytes + 1 written out, so a change of that limit must be followed here.
    EXPECT_NE(log.lines()[0].find("(1048577 bytes)"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(log.lines()[2], "Preference write refused for key \"nan\": the value is not a number");
}

INSTANTIATE_TEST_SUITE_P(Backends, PrefsValuesTest, ::testing::Values(Backend::File, Backend::Memory),
                         [](const auto& test) { return test.param == Backend::File ? "File" : "Memory"; });

} // namespace
