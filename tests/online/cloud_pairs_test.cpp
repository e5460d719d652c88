/*
 * Checks which preferences travel to the online store and back, and how the service's JSON answer
 * is read. collectUpload turns stored progress into key and value texts; on the way back the JSON
 * helper turns an answer into pairs, and applyDownload writes the acceptable ones and lists the
 * rest with a reason. The tests of CloudPairs work on the global preference store, which the
 * fixture replaces with one in memory; the parser tests need no store.
 */
#include "online/cloud_pairs.h"
#include "online/vellix_json_helper.h"

#include "engine/prefs/prefs.h"
#include "state/tags_prefs.h"

#include <gtest/gtest.h>

namespace {

using novel::CloudPair;
using novel::CloudPairs;
using novel::Vellix_JsonHelper;
using novel::Vellix_KeyValue;

// Opens an empty store for each test and closes it afterwards, so no key set by one test is seen
// by the next.
class CloudPairsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Prefs::openInMemory(); }
    void TearDown() override { engine::Prefs::close(); }
};

TEST_F(CloudPairsTest, UploadHoldsOnlyPresentProgressKeysInOrder)
{
    // Presence decides and not the value: this key holds 0 and still goes up as "0". The keys are
    // set in a different order from the expected one, which shows that the order of writing does
    // not matter.
    engine::Prefs::setInt("TomaruHappyEndStarted", 0);
    engine::Prefs::setInt("SoreiRow1Col2", 1);
    engine::Prefs::setInt("movieHasPlayed", 1);
    engine::Prefs::setInt("NagiRow1Col1", 1);
    engine::Prefs::setInt("FontSize", 48);
    engine::Prefs::setInt("id", 42);
    engine::Prefs::setString("firstName", "Kim");
    engine::Prefs::setString("YoritoRow4Col4", "abc"); // a text where an integer belongs goes up as 0
    EXPECT_EQ(
        CloudPairs::collectUpload(),
        (std::vector<CloudPair> {
            {"movieHasPlayed", "1"}, {"SoreiRow1Col2", "1"}, {"TomaruHappyEndStarted", "0"}, {"YoritoRow4Col4", "0"}}));
}

TEST_F(CloudPairsTest, DownloadTakesOnlyTheUploadedKeysWithValuesTheirReadersTake)
{
    // These four values have to survive the download. Three belong to keys that are not saved
    // online, and the fourth is a progress key for which the answer holds the unusable value
    // "2.5".
    engine::Prefs::setInt("SavedChapterId", 44);
    engine::Prefs::setFloat("VolumeLevel", 0.5f);
    engine::Prefs::setString("ReadScenes", "44:65524");
    engine::Prefs::setInt("SoreiRow1Col1", 1);
    auto pairs = Vellix_JsonHelper::getJsonArray<Vellix_KeyValue>(R"([
        {"user_id":42,"game_id":13,"key":"YoritoRow2Col1","value":"1"},
        {"user_id":42,"game_id":13,"key":"movieHasPlayed","value":" 1"},
        {"user_id":42,"game_id":13,"key":"SoreiHappyEndStarted","value":"0"},
        {"user_id":42,"game_id":13,"key":"SavedChapterId","value":"999"},
        {"user_id":42,"game_id":13,"key":"VolumeLevel","value":"abc"},
        {"user_id":42,"game_id":13,"key":"ReadScenes","value":"41:2147483600-2147483647"},
        {"user_id":42,"game_id":13,"key":"NoPartUsesThis","value":"-4"},
        {"user_id":42,"game_id":13,"key":"SoreiRow1Col1","value":"2.5"},
        {"user_id":42,"game_id":13,"key":"SoreiRow1Col2","value":"7"},
        {"user_id":42,"game_id":13,"key":"SoreiRow1Col3","value":"3000000000"},
        {"user_id":42,"game_id":13,"key":"NagiRow1Col1","value":"1"},
        {"user_id":42,"game_id":13,"key":"bad\nkey","value":"1"}
    ])");
    auto result = CloudPairs::applyDownload(pairs);
    // Of the twelve pairs three are written: "1", " 1" with its leading space, and "0". The other
    // nine appear in the ignored list.
    EXPECT_EQ(result.written, 3);
    EXPECT_EQ(engine::Prefs::getInt("YoritoRow2Col1", -1), 1);
    EXPECT_EQ(engine::Prefs::getInt("movieHasPlayed", -1), 1);
    EXPECT_EQ(engine::Prefs::getInt("SoreiHappyEndStarted", -1), 0);
    EXPECT_EQ(engine::Prefs::getInt("SavedChapterId"), 44);
    EXPECT_EQ(engine::Prefs::getFloat("VolumeLevel"), 0.5f);
    EXPECT_EQ(engine::Prefs::getString("ReadScenes"), "44:65524");
    EXPECT_EQ(engine::Prefs::getInt("SoreiRow1Col1"), 1);
    EXPECT_FALSE(engine::Prefs::hasKey("NoPartUsesThis"));
    // A refused value leaves the key absent; no 0 or other substitute is stored. "7" is a whole
    // number and is refused all the same, and 3000000000 is beyond a 32-bit int.
    EXPECT_FALSE(engine::Prefs::hasKey("SoreiRow1Col2"));
    EXPECT_FALSE(engine::Prefs::hasKey("NagiRow1Col1"));
    // Reasons follow the order of the answer. The key is judged before the value, so VolumeLevel
    // with "abc" is reported for its key. The line break in the last key is shown as "?", which
    // keeps the report on one line.
    EXPECT_EQ(result.ignored,
              (std::vector<std::string> {
                  "SavedChapterId: not a key the game saves online", "VolumeLevel: not a key the game saves online",
                  "ReadScenes: not a key the game saves online", "NoPartUsesThis: not a key the game saves online",
                  "SoreiRow1Col1: not a value it can hold", "SoreiRow1Col2: not a value it can hold",
                  "SoreiRow1Col3: not a value it can hold", "NagiRow1Col1: not a key the game saves online",
                  "bad?key: not a key the game saves online"}));
}

TEST_F(CloudPairsTest, EveryUploadedKeyComesBackDown)
{
    for (std::string_view key : novel::TagsPrefs::all)
        engine::Prefs::setInt(key, 1);
    std::vector<Vellix_KeyValue> pairs;
    for (const auto& [key, value] : CloudPairs::collectUpload())
        pairs.push_back({42, 13, key, value});
    // Empties the store, so whatever is found afterwards can only have come from the pairs.
    engine::Prefs::deleteAll();
    EXPECT_EQ(CloudPairs::applyDownload(pairs).written, int(novel::TagsPrefs::all.size()));
    // collectUpload returns only keys that are present, so the full count means that none was lost
    // on the way.
    EXPECT_EQ(CloudPairs::collectUpload().size(), novel::TagsPrefs::all.size());
}

TEST(VellixJsonHelper, AnswersThatAreNoArrayYieldNothing)
{
    struct Case {
        const char* answer;
        std::size_t pairs;
        bool error;
        int skipped;
    };
    // An error rejects the whole answer, while skipped counts single elements dropped from a good
    // array: the third case has six elements, one kept and five skipped. Valid JSON that is no
    // array, such as null or a lone object, is an error. So is a number too large for a double,
    // like 1e999, even deep inside an element.
    const Case cases[] = {
        {"[]", 0, false, 0},
        {R"([{"key":"k","value":"v"}])", 1, false, 0},
        {R"([1,"x",{"value":"v"},{"key":"","value":"v"},{"key":"k"},{"key":"k","value":2}])", 1, false, 5},
        {R"({"key":"k","value":"v"})", 0, true, 0},
        {"null", 0, true, 0},
        {"", 0, true, 0},
        {"<html>Service Unavailable</html>", 0, true, 0},
        {"[{\"key\":\"k\",\"value\":\"v\"}", 0, true, 0},
        {"[1e999]", 0, true, 0},
        {R"([{"key":"k","value":4444e444}])", 0, true, 0},
    };
    for (const Case& c : cases) {
        auto read = Vellix_JsonHelper::readJsonArray<Vellix_KeyValue>(c.answer);
        EXPECT_EQ(read.wrapper.array.size(), c.pairs) << c.answer;
        EXPECT_EQ(!read.error.empty(), c.error) << c.answer << ": " << read.error;
        EXPECT_EQ(read.skipped, c.skipped) << c.answer;
    }
    // The position counts from 1: in "[1, oops]" the bracket is byte 1 and the "o" where reading
    // fails is byte 5.
    EXPECT_EQ(Vellix_JsonHelper::readJsonArray<Vellix_KeyValue>("[1, oops]").error,
              "the answer is not JSON (at byte 5)");
}

} // namespace
