// The game controller: one for the whole run, the story loader it owns, login outcomes
// in the store, and the quit keys.
#include "app/game_controller.h"
#include "engine/core/input.h"
#include "online/session_token.h"
#include "online/vellix_l_authenticate.h"
#include "play/play_fixture.h"

#include <gtest/gtest.h>

namespace novel::testing {
namespace {

// Checks the game controller inside a running engine: that it and its loader outlive a scene
// change, how it looks up chapters, what a login outcome leaves in the store, and which held keys
// ask to quit. Most tests start straight in Game_Play_Ending, which is enough to bring up a
// controller, and run one frame before looking for it by tag. Login outcomes are raised on the
// authenticate component's own event, so no server takes part. Quitting is read from the engine's
// request flag, so the test run itself goes on.
TEST(GameControllerSingleton, LaterScenesKeepTheFirstControllerAndLoader)
{
    PlayWorld w({{44, {{312, {{65524}}}}}});
    w.startAt(44, 312, 65524);
    GameController* first = GameController::find(w.world->engine());
    ASSERT_NE(first, nullptr);
    GameDataLoader* loader = first->gameDataLoader.get();
    w.world->script("load Game_Play_Ending");
    w.world->frames(2);
    EXPECT_EQ(w.world->engine().findAllWithTag("GameController").size(), 1u);
    EXPECT_EQ(w.world->engine().findAllWithTag("MusicController").size(), 1u);
    EXPECT_EQ(GameController::find(w.world->engine()), first);
    EXPECT_EQ(first->gameDataLoader.get(), loader);
}

TEST(GameControllerSingleton, ChaptersOfAStoryComeSortedById)
{
    // The index lists story 5 as 45, 44, 46, the order given here, so the sorted result cannot
    // come from the file's order. Chapter 43 belongs to story 6 and must stay out.
    PlayWorld w({{45, {}, 5}, {44, {}, 5}, {46, {}, 5}, {43, {}, 6}});
    w.world->start("Game_Play_Ending");
    w.world->frames(1);
    GameController* game = GameController::find(w.world->engine());
    std::vector<int> ids;
    for (const auto& chapter : game->GetChaptersInStory(5))
        ids.push_back(chapter->chapterId);
    EXPECT_EQ(ids, (std::vector<int> {44, 45, 46}));
    EXPECT_TRUE(game->GetChaptersInStory(99).empty());
}

TEST(GameControllerSingleton, LoaderThatFailedAtStartIsBuiltAgainWhenAsked)
{
    PlayWorld w({{44, {{312, {{65524}}}}}});
    // The index is moved away before the start, because the controller tries to build its loader
    // while the scene comes up.
    std::filesystem::rename(w.content().path() / "Resources/XML/main.xml", w.content().path() / "main.xml");
    w.world->start("Game_Play_Ending");
    w.world->frames(1);
    GameController* game = GameController::find(w.world->engine());
    ASSERT_EQ(game->gameDataLoader, nullptr);
    // Asking while the index is still away yields null, and that failed try must not block the
    // later one, which succeeds once the file is back.
    EXPECT_EQ(game->getChapterById(44), nullptr);
    std::filesystem::rename(w.content().path() / "main.xml", w.content().path() / "Resources/XML/main.xml");
    auto chapter = game->getChapterById(44);
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(chapter->chapterId, 44);
}

struct LoginCase {
    AuthState state;
    // When false, the two fields below are not used and the seeded values are expected to remain.
    bool writes;
    const char* username;
    int id;
};

class LoginOutcome : public ::testing::TestWithParam<LoginCase> {};

TEST_P(LoginOutcome, IsRecordedInTheStore)
{
    PlayWorld w({{44, {{312, {{65524}}}}}});
    w.world->start("Game_Play_Ending");
    w.world->frames(1);
    // The seeds differ from the cleared values, an empty name and 0, so a store left alone can be
    // told from one that was wiped.
    engine::Prefs::setString("username", "before");
    engine::Prefs::setInt("id", 3);
    engine::Object* object = w.world->engine().findWithTag("GameController");
    auto* auth = object->getComponent<Vellix_L_Authenticate>();
    Vellix_Profile profile;
    profile.userid = 42;
    // A login that succeeds stores its session token before it tells the listeners.
    if (GetParam().state == AuthState::IsAuthenticated)
        novel::SessionToken::store("login-outcome-token");
    // The same profile and login go out with every state, so the state alone decides the result:
    // the name comes from the login and the id, 42, from the profile.
    auth->OnAuthenticated.invoke(profile, Vellix_Login {"kim", "secret"}, GetParam().state, false);
    EXPECT_EQ(engine::Prefs::getString("username"), GetParam().writes ? GetParam().username : "before");
    EXPECT_EQ(engine::Prefs::getInt("id"), GetParam().writes ? GetParam().id : 3);
}

// A refused or banned login clears the stored user, while a network error says nothing about the
// account and keeps it.
INSTANTIATE_TEST_SUITE_P(States, LoginOutcome,
                         ::testing::Values(LoginCase {AuthState::NotAuthenticated, true, "", 0},
                                           LoginCase {AuthState::IsAuthenticated, true, "kim", 42},
                                           LoginCase {AuthState::IsBanned, true, "", 0},
                                           LoginCase {AuthState::NetworkError, false, "", 0}));

struct QuitCase {
    const char* what;
    std::vector<std::string> script;
    bool quits;
};

class QuitKeys : public ::testing::TestWithParam<QuitCase> {};

TEST_P(QuitKeys, Quit)
{
    PlayWorld w({{44, {{312, {{65524}}}}}});
    w.world->start("Game_Play_Ending");
    w.world->frames(1);
    // Lines run in order and a "key down" has no matching release, so Control is still held when Q
    // arrives, and Escape stays down for the whole wait. The two Escape waits place the quitting
    // time above one second and at most two.
    for (const auto& line : GetParam().script)
        w.world->script(line);
    EXPECT_EQ(w.world->engine().quitRequested(), GetParam().quits) << GetParam().what;
}

// Escape is also the menus' back key and the play screen's menu key, so only holding it
// for a long time quits.
INSTANTIATE_TEST_SUITE_P(
    Keys, QuitKeys,
    ::testing::Values(QuitCase {"Q alone", {"key press Q"}, false},
                      QuitCase {"Control alone", {"key down LeftControl", "frames 5"}, false},
                      QuitCase {"Control held, Q goes down", {"key down RightControl", "key press Q"}, true},
                      QuitCase {"Escape pressed", {"key press Escape"}, false},
                      QuitCase {"Escape held a second", {"key down Escape", "wait 1"}, false},
                      QuitCase {"Escape held two seconds", {"key down Escape", "wait 2"}, true}));

} // namespace
} // namespace novel::testing
