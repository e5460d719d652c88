// The game's account panel and cloud save against the real service on loopback.
#include "online/account_panel_controller.h"

#include "engine/ui/label.h"
#include "online/panel_world.h"
#include "online/session_token.h"
#include "secret_token.h"
#include "server/service_client.h"
#include "test_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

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
        novel::server::testing::ServiceClient direct(server.port());
        EXPECT_EQ(direct.get("getGameDataByGame/" + std::to_string(userId) + "/13").body, "missing-token");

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

TEST(AccountEndToEnd, AnIdKeptWithoutItsTokenLogsThePlayerOut)
{
    novel::server::TestServer server;
    ASSERT_TRUE(server.start()) << server.error();
    registerKim(server);
    PanelWorld game(server.baseUrl());
    // An old data folder, or a token that could not be written: the id alone.
    engine::Prefs::setInt("id", 1);
    engine::Prefs::setString("username", "kim");
    novel::SessionToken::clear();
    // The menu fetches the cloud copy of a logged-in player as it opens.
    game.openMenu();
    ASSERT_TRUE(game.runUntilMessage());
    EXPECT_EQ(game.messages().back(), Message("Login", "Your session has ended, please log in again."));
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.messages().size(), 1u);
    EXPECT_EQ(engine::Prefs::getInt("id", -1), 0);
    EXPECT_EQ(engine::Prefs::getString("username", "?"), "");
    game.waitOutMessage();
    ASSERT_NO_FATAL_FAILURE(logIn(game));
}

// What the player is told when the service holds a login back, and a password the form
// lets through (three emoji: six UTF-16 units) the service takes too.
TEST(AccountEndToEnd, AHeldBackLoginSaysWhyAndTheFormsLengthsHold)
{
    novel::server::TestServerOptions options;
    options.settings.attemptsPerAddress = 1;
    novel::server::TestServer server(options);
    ASSERT_TRUE(server.start()) << server.error();
    PanelWorld game(server.baseUrl());
    game.openMenu();
    game.click("OnClickLogin");
    game.click("OnClickRegisterLogin");
    for (auto [field, text] : {std::pair {"RegisterFirstName", "Emi"},
                               {"RegisterLastName", "Ono"},
                               {"RegisterUserName", "emi"},
                               {"RegisterEmail", "emi@example.com"},
                               {"RegisterPassword", "😀😁😂"}})
        game.type(field, text);
    game.click("OnClickRegister");
    ASSERT_TRUE(game.runUntilMessage());
    EXPECT_EQ(game.messages().back(), Message("Registration", "Registration was successful, you can now login."));

    auto tryLogin = [&](const char* password) {
        game.waitOutMessage();
        std::size_t seen = game.messages().size();
        game.click("OnClickLogin");
        game.type("AuthUsername", "emi");
        game.type("AuthPassword", password);
        game.click("OnClickSubmitLogin");
        EXPECT_TRUE(game.runUntilMessage(seen));
        return game.messages().back();
    };
    EXPECT_EQ(tryLogin("wrong-one"), Message("Login", "Login failed please try again"));
    EXPECT_EQ(tryLogin("wrong-two"), Message("Login", "Too many attempts, please wait a minute and try again."));

    // A service whose every connection for this address is taken answers busy.
    novel::server::TestServerOptions busyOptions;
    busyOptions.limits.maxPerClient = 1;
    novel::server::TestServer busy(busyOptions);
    ASSERT_TRUE(busy.start()) << busy.error();
    int held = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(busy.port()));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(held, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    novel::OnlineSettings::setServiceUrl(busy.baseUrl());
    EXPECT_EQ(tryLogin("😀😁😂"), Message("Login", "The service is busy, please try again shortly."));
    ::close(held);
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
