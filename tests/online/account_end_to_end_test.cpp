// The game's account panel and cloud save against the real service on loopback.
#include "online/account_panel_controller.h"

#include "engine/ui/label.h"
#include "online/panel_world.h"
#include "online/session_token.h"
#include "secret_token.h"
#include "server/service_client.h"
#include "test_server.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testonline::Message;
using testonline::PanelWorld;

constexpr const char* kPassword = "lantern-night-7";

void logIn(PanelWorld& p)
{
    std::size_t seen = p.messages().size();
    p.click("OnClickLogin");
    p.type("AuthUsername", "kim");
    p.type("AuthPassword", kPassword);
    p.click("OnClickSubmitLogin");
    ASSERT_TRUE(p.runUntilMessage(seen));
    ASSERT_EQ(p.messages().back(), Message("Login", "Login was successful"));
    ASSERT_GT(engine::Prefs::getInt("id"), 0);
}

TEST(AccountEndToEnd, RegisterSaveAndLoadOnASecondDeviceThenLogOutAndReset)
{
    novel::server::TestServer server;
    ASSERT_TRUE(server.start()) << server.error();
    int userId = 0;
    {
        PanelWorld first(server.baseUrl());
        first.openMenu();
        first.click("OnClickLogin");
        first.click("OnClickRegisterLogin");
        first.type("RegisterFirstName", "Kim");
        first.type("RegisterLastName", "Lee");
        first.type("RegisterUserName", "kim");
        first.type("RegisterEmail", "kim@example.com");
        first.type("RegisterPassword", kPassword);
        first.click("OnClickRegister");
        ASSERT_TRUE(first.runUntilMessage());
        ASSERT_EQ(first.messages().back(), Message("Registration", "Registration was successful, you can now login."));
        first.waitOutMessage();

        ASSERT_NO_FATAL_FAILURE(logIn(first));
        userId = engine::Prefs::getInt("id");
        first.settle();
        first.waitOutMessage();

        engine::Prefs::setInt("movieHasPlayed", 1);
        engine::Prefs::setInt("SoreiRow1Col1", 1);
        engine::Prefs::setInt("YoritoBadEndStarted", 1);
        engine::Prefs::setInt("NagiRow1Col1", 1);
        first.click("OnClickLogin");
        first.click("SavePlayerStateOnline");
        ASSERT_TRUE(first.settle());
        EXPECT_TRUE(first.world->log().contains("[Vellix_L_SaveState]: Saved player pref: SoreiRow1Col1"));
        EXPECT_FALSE(first.world->log().containsPrefix("[Vellix_L_SaveState]: Failed"));
    }
    {
        PanelWorld second(server.baseUrl());
        EXPECT_FALSE(engine::Prefs::hasKey("SoreiRow1Col1"));
        second.openMenu();
        ASSERT_NO_FATAL_FAILURE(logIn(second));
        EXPECT_EQ(engine::Prefs::getInt("id"), userId);
        ASSERT_TRUE(second.runUntil([] { return engine::Prefs::getInt("SoreiRow1Col1") == 1; }));
        second.settle();
        EXPECT_EQ(engine::Prefs::getInt("movieHasPlayed"), 1);
        EXPECT_EQ(engine::Prefs::getInt("YoritoBadEndStarted"), 1);
        EXPECT_FALSE(engine::Prefs::hasKey("NagiRow1Col1"));
        second.waitOutMessage();

        second.click("OnClickLogin");
        second.click("OnClickLogout");
        EXPECT_EQ(engine::Prefs::getInt("id", -1), 0);
        EXPECT_EQ(novel::SessionToken::get(), "");

        // Without the session token the service keeps the pairs to itself.
        engine::Prefs::setInt("id", userId);
        second.panel->LoadPlayerStateOnline();
        ASSERT_TRUE(second.settle());
        EXPECT_TRUE(second.world->log().contains("[Vellix_L_SaveState]: Failed to get player prefs"));
        engine::Prefs::setInt("id", 0);

        second.click("OnClickLogin");
        second.click("OnClickForgotPassword");
        second.type("ForgotPassword", "kim@example.com");
        std::size_t seen = second.messages().size();
        second.click("OnSubmitResetRequest");
        ASSERT_TRUE(second.runUntilMessage(seen));
        EXPECT_EQ(second.messages().back(),
                  Message("Reset Password", "Password reset request was sent to your email."));
        EXPECT_FALSE(std::filesystem::is_empty(server.outbox()));

        for (const std::string& line : second.world->log().lines())
            EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
    }
}

void registerKim(novel::server::TestServer& server)
{
    novel::server::testing::ServiceClient(server.port()).registerUser("kim", "kim@example.com", kPassword);
}

TEST(AccountEndToEnd, ASessionTheServiceEndedLogsThePlayerOutAndTheMenuSaysSo)
{
    novel::server::TestServer server;
    ASSERT_TRUE(server.start()) << server.error();
    registerKim(server);
    PanelWorld game(server.baseUrl());
    game.openMenu();
    ASSERT_NO_FATAL_FAILURE(logIn(game));
    int userId = engine::Prefs::getInt("id");
    game.settle();
    game.waitOutMessage();

    // A password reset on another device ends every session of the account.
    server.store().dropSessions(userId);
    engine::Prefs::setInt("SoreiRow1Col1", 1);
    engine::Prefs::setInt("NagiRow1Col1", 1);
    std::size_t seen = game.messages().size();
    game.click("OnClickLogin");
    game.click("SavePlayerStateOnline");
    ASSERT_TRUE(game.runUntilMessage(seen));
    EXPECT_EQ(game.messages().back(), Message("Login", "Your session has ended, please log in again."));
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.messages().size(), seen + 1) << "one notice for the whole refused upload";
    EXPECT_EQ(engine::Prefs::getInt("id", -1), 0);
    EXPECT_EQ(engine::Prefs::getString("username", "?"), "");
    EXPECT_EQ(novel::SessionToken::get(), "");
    EXPECT_EQ(game.panel->LoginButtonText->text, "Log In");
    EXPECT_TRUE(game.world->log().contains("[Vellix_L_SaveState]: The service ended the session; logged out"));

    // Logged in again, the game works as before.
    game.waitOutMessage();
    ASSERT_NO_FATAL_FAILURE(logIn(game));
}

TEST(AccountEndToEnd, LoggingOutEndsTheSessionOnTheService)
{
    novel::server::TestServer server;
    ASSERT_TRUE(server.start()) << server.error();
    registerKim(server);
    PanelWorld game(server.baseUrl());
    game.openMenu();
    ASSERT_NO_FATAL_FAILURE(logIn(game));
    game.settle();
    game.waitOutMessage();
    std::string digest = *novel::server::digestSecretToken(novel::SessionToken::get());
    int userId = engine::Prefs::getInt("id");
    ASSERT_EQ(server.store().sessionAccount(digest, 0), userId);

    game.click("OnClickLogin");
    game.click("OnClickLogout");
    ASSERT_TRUE(game.runUntil([&] { return !server.store().sessionAccount(digest, 0); }));
    ASSERT_TRUE(game.settle());
    EXPECT_TRUE(game.world->log().contains("[Vellix_L_Authenticate]: Logout confirmed by the service"));
}

} // namespace
