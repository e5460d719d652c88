/*
 * These tests drive the online save through an OnlineWorld pointed at a local test server, then
 * judge it by the requests recorded, the preferences left behind and the log. SavePrefs and
 * LoadPrefs only start their transfers, so a test calls settle() before it looks at results. The
 * user id and the progress values come from the shared preference store, while the token is stored
 * separately through SessionToken. The last test leaves the network out and follows the token file
 * through storing, reopening and clearing.
 */
#include "online/vellix_l_save_state.h"

#include "net/loopback_server.h"
#include "online/online_world.h"
#include "state/tags_prefs.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testnet::Recorded;
using testnet::Reply;
using testonline::OnlineWorld;
using Fields = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kToken = "c0ffee-session-token";

class SaveStateTest : public ::testing::Test {
protected:
    // An in-memory store gives each test empty preferences and touches no file. It outlives any
    // OnlineWorld made inside the test, which the restart test relies on.
    void SetUp() override { engine::Prefs::openInMemory(); }
    void TearDown() override { engine::Prefs::close(); }
};

// An id of 0 counts as logged out. A progress key is set as well, so the silence can't be put down
// to having nothing to upload.
TEST_F(SaveStateTest, NobodyLoggedInSendsNothing)
{
    testnet::LoopbackServer server;
    OnlineWorld world("Linux", server.url());
    engine::Prefs::setInt("movieHasPlayed", 1);
    engine::Prefs::setInt("id", 0);
    world.save->SavePrefs();
    world.save->LoadPrefs();
    // Running until idle first gives a wrongly started request time to reach the server; checking
    // at once could pass too early.
    world.settle();
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(SaveStateTest, UploadSendsEachPresentProgressKeyWithTheToken)
{
    testnet::LoopbackServer server([](const Recorded&) { return Reply {200, "true"}; });
    OnlineWorld world("Linux", server.url());
    novel::SessionToken::store(kToken);
    engine::Prefs::setInt("id", 42);
    engine::Prefs::setInt("movieHasPlayed", 1);
    engine::Prefs::setInt("SoreiRow1Col2", 1);
    // A stored 0 is still uploaded, because presence decides and not the value. NagiRow1Col1,
    // FontSize and firstName are present too, yet stay local because they are not among the
    // uploaded keys.
    engine::Prefs::setInt("TomaruHappyEndStarted", 0);
    engine::Prefs::setInt("NagiRow1Col1", 1);
    engine::Prefs::setInt("FontSize", 48);
    engine::Prefs::setString("firstName", "Kim");

    world.save->SavePrefs();
    ASSERT_TRUE(world.settle());
    std::vector<Fields> sent;
    for (const Recorded& r : server.requests()) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.target, "/?/ApiUsers/saveKeyValue");
        EXPECT_EQ(r.authorization, std::string("Bearer ") + kToken);
        sent.push_back(testnet::decodeForm(r.body));
    }
    // They travel side by side, so they may arrive in any order.
    std::sort(sent.begin(), sent.end());
    // User and game ids are equal in all three, so the key decides the sorted order. Capitals sort
    // before lower case, which puts movieHasPlayed last.
    EXPECT_EQ(sent,
              (std::vector<Fields> {
                  {{"user_id", "42"}, {"game_id", "13"}, {"key", "SoreiRow1Col2"}, {"value", "1"}},
                  {{"user_id", "42"}, {"game_id", "13"}, {"key", "TomaruHappyEndStarted"}, {"value", "0"}},
                  {{"user_id", "42"}, {"game_id", "13"}, {"key", "movieHasPlayed"}, {"value", "1"}},
              }));
    EXPECT_TRUE(world.log.contains("[Vellix_L_SaveState]: Saved player pref: movieHasPlayed"));
    EXPECT_TRUE(testonline::noLineHolds(world.log, kToken));
}

// One refused key must not stop the other uploads or hide their results: 58 requests go out, one
// gets a 401, and 57 are logged as saved.
TEST_F(SaveStateTest, AllFiftyEightKeysGoUpAtOnceAndEachFailureIsLogged)
{
    testnet::LoopbackServer server([](const Recorded& r) {
        return r.body.find("key=YoritoRow4Col4") != std::string::npos ? Reply {401, "no"} : Reply {200, "true"};
    });
    OnlineWorld world("Linux", server.url());
    novel::SessionToken::store(kToken);
    engine::Prefs::setInt("id", 42);
    for (std::string_view key : novel::TagsPrefs::all)
        engine::Prefs::setInt(key, 1);
    world.save->SavePrefs();
    // Checked before settle(), while no reply has been handled yet: SavePrefs must start every
    // upload without waiting for an earlier one.
    EXPECT_EQ(engine::Http::inFlight(), 58);
    ASSERT_TRUE(world.settle());
    EXPECT_EQ(server.requests().size(), 58u);
    int saved = 0;
    for (const std::string& line : world.log.lines())
        saved += line.rfind("[Vellix_L_SaveState]: Saved player pref: ", 0) == 0;
    EXPECT_EQ(saved, 57);
    const auto& lines = world.log.lines();
    auto failed =
        std::find(lines.begin(), lines.end(), "[Vellix_L_SaveState]: Failed to save player pref: YoritoRow4Col4");
    // Both assertions guard the dereference below. The reason has to be the very next line, or
    // with many uploads finishing together nobody could tell which key it belongs to.
    ASSERT_NE(failed, lines.end());
    ASSERT_NE(failed + 1, lines.end());
    EXPECT_EQ(*(failed + 1), "HTTP status 401");
}

// Rows are judged one by one. " 7", "2.5" and "abc" are refused, yet the "0" that follows them is
// still written; SavedSceneId is refused for its key, although its value is a plain number.
TEST_F(SaveStateTest, DownloadWritesTheGamesOwnKeysAndLogsTheOthers)
{
    testnet::LoopbackServer server([](const Recorded&) {
        return Reply {200, R"([{"user_id":42,"game_id":13,"key":"YoritoRow2Col1","value":"1"},
                               {"user_id":42,"game_id":13,"key":"SoreiRow1Col1","value":" 7"},
                               {"user_id":42,"game_id":13,"key":"SoreiRow1Col2","value":"2.5"},
                               {"user_id":42,"game_id":13,"key":"SoreiRow1Col3","value":"abc"},
                               {"user_id":42,"game_id":13,"key":"SoreiRow1Col4","value":"0"},
                               {"user_id":42,"game_id":13,"key":"SavedSceneId","value":"65524"}])"};
    });
    OnlineWorld world("Linux", server.url());
    novel::SessionToken::store(kToken);
    engine::Prefs::setInt("id", 42);
    world.save->LoadPrefs();
    ASSERT_TRUE(world.settle());
    auto sent = server.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].target, "/?/ApiUsers/getGameDataByGame/42/13");
    EXPECT_EQ(sent[0].authorization, std::string("Bearer ") + kToken);
    EXPECT_TRUE(world.log.contains("[Vellix_L_SaveState]: Success retrieved player prefs"));
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(engine::Prefs::getInt("YoritoRow2Col1", -1), 1);
    EXPECT_EQ(engine::Prefs::getInt("SoreiRow1Col4", -1), 0);
    for (const char* key : {"SoreiRow1Col1", "SoreiRow1Col2", "SoreiRow1Col3", "SavedSceneId"})
        EXPECT_FALSE(engine::Prefs::hasKey(key)) << key;
    EXPECT_TRUE(world.log.contains("[Vellix_L_SaveState]: Ignored player pref SoreiRow1Col1: not a value it can hold"));
    EXPECT_TRUE(
        world.log.contains("[Vellix_L_SaveState]: Ignored player pref SavedSceneId: not a key the game saves online"));
}

TEST_F(SaveStateTest, DownloadThatBringsNothingUsableChangesNothing)
{
    struct Case {
        int status;
        const char* answer;
        std::vector<std::string> lines;
    };
    // The last case pairs status 500 with a well-formed empty array, so the status has to be
    // checked before the body is read. Byte 1 in the HTML case is the opening "<", counted from
    // one.
    const Case cases[] = {
        {200, "[]", {"[Vellix_L_SaveState]: Success retrieved player prefs"}},
        {200,
         "<html>maintenance</html>",
         {"[Vellix_L_SaveState]: Could not read player prefs: the answer is not JSON (at byte 1); nothing was "
          "changed"}},
        {200,
         R"({"key":"SoreiRow1Col1","value":"1"})",
         {"[Vellix_L_SaveState]: Could not read player prefs: the answer is not a JSON array; nothing was changed"}},
        {500, "[]", {"[Vellix_L_SaveState]: Failed to get player prefs", "HTTP status 500"}},
    };
    for (const Case& c : cases) {
        testnet::LoopbackServer server([&](const Recorded&) { return Reply {c.status, c.answer}; });
        OnlineWorld world("Linux", server.url());
        novel::SessionToken::store(kToken);
        engine::Prefs::setInt("id", 42);
        engine::Prefs::setInt("SoreiRow1Col1", 5);
        // The whole store is compared, so a stray new key would fail the test just as a changed
        // SoreiRow1Col1 would.
        auto before = engine::Prefs::all();
        // The log is compared line for line below, so whatever the setup wrote has to go first.
        world.log.clear();
        world.save->LoadPrefs();
        ASSERT_TRUE(world.settle());
        EXPECT_EQ(engine::Prefs::all(), before) << c.answer;
        EXPECT_EQ(world.log.lines(), c.lines) << c.answer;
    }
}

TEST_F(SaveStateTest, ServerThatClosesOrNeverAnswersEndsInTheFailureLine)
{
    testnet::HangUpServer hangUp;
    testnet::SilentServer silent;
    for (const std::string& url : {hangUp.url(), silent.url()}) {
        OnlineWorld world("Linux", url);
        // The silent server never ends the request itself; these short limits do, and keep the
        // test under a second or so.
        engine::Http::setTimeLimits(std::chrono::milliseconds(300), std::chrono::milliseconds(700));
        novel::SessionToken::store(kToken);
        engine::Prefs::setInt("id", 42);
        world.save->LoadPrefs();
        ASSERT_TRUE(world.settle()) << url;
        EXPECT_TRUE(world.log.contains("[Vellix_L_SaveState]: Failed to get player prefs")) << url;
    }
}

TEST_F(SaveStateTest, UploadsTheServiceDidNotAnswerAreNamedAtQuitAndSentAtTheNextStart)
{
    testnet::SilentServer silent;
    {
        OnlineWorld world("Linux", silent.url());
        novel::SessionToken::store(kToken);
        engine::Prefs::setInt("id", 42);
        engine::Prefs::setInt("movieHasPlayed", 1);
        engine::Prefs::setInt("SoreiRow1Col2", 1);
        world.save->SavePrefs();
        // The condition never holds, so the loop runs for its full 200 ms and leaves both uploads
        // still waiting.
        world.runUntil([] { return false; }, std::chrono::milliseconds(200));
        EXPECT_EQ(world.save->unansweredUploads(), (std::vector<std::string> {"movieHasPlayed", "SoreiRow1Col2"}));
        world.save->logDroppedUploads();
        EXPECT_TRUE(world.log.contains("[Vellix_L_SaveState]: Quit before the service answered; dropped 2 uploads: "
                                       "movieHasPlayed, SoreiRow1Col2 (all are sent again at the next start)"));
    }
    // The next start's upload, to a service that answers.
    testnet::LoopbackServer server([](const Recorded&) { return Reply {200, "{}"}; });
    // A second world stands in for the restart. The id and both progress values are still in the
    // store, so only the token is stored again.
    OnlineWorld world("Linux", server.url());
    novel::SessionToken::store(kToken);
    world.save->SavePrefs();
    ASSERT_TRUE(world.settle());
    std::vector<std::string> sent;
    // Cutting from "key=" drops the user and game ids, leaving just the pair to compare.
    for (const auto& request : server.requests())
        sent.push_back(request.body.substr(request.body.find("key=")));
    std::sort(sent.begin(), sent.end()); // the two go at once and may arrive in either order
    EXPECT_EQ(sent, (std::vector<std::string> {"key=SoreiRow1Col2&value=1", "key=movieHasPlayed&value=1"}));
    EXPECT_TRUE(world.save->unansweredUploads().empty());
    world.log.clear();
    // With every upload answered, quitting must add no line at all.
    world.save->logDroppedUploads();
    EXPECT_TRUE(world.log.lines().empty());
}

// This test opens a store on disk itself, so it does without the fixture's in-memory one.
TEST(SessionToken, LivesInAPrivateFileBesideTheStore)
{
    novel::testing::TempFolder data;
    ASSERT_TRUE(engine::Prefs::open(data.path()));
    novel::SessionToken::clear();
    EXPECT_TRUE(novel::SessionToken::store(kToken));
    auto file = data.path() / "session_token";
    ASSERT_TRUE(std::filesystem::exists(file));
    // The mode must be exactly 0600: owner read and write, nothing for group or others.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // A later run reads it back from the file.
    engine::Prefs::openInMemory();
    // The token belongs to the store that is open, so switching to memory must yield an empty one.
    // This also shows that the later read comes from the file and not from a leftover copy.
    EXPECT_EQ(novel::SessionToken::get(), "");
    ASSERT_TRUE(engine::Prefs::open(data.path()));
    EXPECT_EQ(novel::SessionToken::get(), kToken);
    EXPECT_EQ(engine::Prefs::all().size(), 0u) << "never in the preference store";
    // Clearing has to remove the file as well as the value in use, or the next run would read the
    // old token back.
    novel::SessionToken::clear();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(novel::SessionToken::get(), "");
    engine::Prefs::close();
}

} // namespace
