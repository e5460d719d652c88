#include "online/cloud_pairs.h"
#include "online/vellix_json_helper.h"

#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>

namespace {

using novel::CloudPair;
using novel::CloudPairs;
using novel::Vellix_JsonHelper;
using novel::Vellix_KeyValue;

class CloudPairsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Prefs::openInMemory(); }
    void TearDown() override { engine::Prefs::close(); }
};

TEST_F(CloudPairsTest, UploadHoldsOnlyPresentProgressKeysInOrder)
{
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

TEST_F(CloudPairsTest, DownloadStoresIntegersOrTexts)
{
    auto pairs = Vellix_JsonHelper::getJsonArray<Vellix_KeyValue>(R"([
        {"user_id":42,"game_id":13,"key":"YoritoRow2Col1","value":"1"},
        {"user_id":42,"game_id":13,"key":"a","value":" 7"},
        {"user_id":42,"game_id":13,"key":"b","value":"2.5"},
        {"user_id":42,"game_id":13,"key":"c","value":"abc"},
        {"user_id":42,"game_id":13,"key":"d","value":"3000000000"},
        {"user_id":42,"game_id":13,"key":"NoPartUsesThis","value":"-4"},
        {"user_id":42,"game_id":13,"key":"a","value":"8"}
    ])");
    EXPECT_EQ(CloudPairs::applyDownload(pairs), 7);
    EXPECT_EQ(engine::Prefs::getInt("YoritoRow2Col1", -1), 1);
    EXPECT_EQ(engine::Prefs::getInt("a", -1), 8); // a later pair overwrites
    EXPECT_EQ(engine::Prefs::getString("b"), "2.5");
    EXPECT_EQ(engine::Prefs::getString("c"), "abc");
    EXPECT_EQ(engine::Prefs::getString("d"), "3000000000");
    EXPECT_EQ(engine::Prefs::getInt("NoPartUsesThis"), -4);
}

TEST(VellixJsonHelper, AnswersThatAreNoArrayYieldNothing)
{
    struct Case {
        const char* answer;
        std::size_t pairs;
        bool error;
        int skipped;
    };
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
    EXPECT_EQ(Vellix_JsonHelper::readJsonArray<Vellix_KeyValue>("[1, oops]").error,
              "the answer is not JSON (at byte 5)");
}

} // namespace
