/*
 * Drives the account panel through its buttons and fields against a server on loopback, then
 * checks the messages, the visible displays, the stored preferences and the requests that arrived.
 * A test first builds the server and then the PanelWorld, so the world is torn down while the
 * server still runs. openMenu has to come before any click, since it starts the scene and sets
 * p.panel. Messages are read from the whole event log, so an expected list holds everything shown
 * since the start of the test, not just the latest message.
 */
#include "online/account_panel_controller.h"

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "net/loopback_server.h"
#include "online/panel_world.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using testnet::Recorded;
using testnet::Reply;
using testonline::Message;
using testonline::PanelWorld;
using Displays = std::vector<std::string>;

constexpr const char* kPassword = "hunter22-secret";
constexpr const char* kToken = "c0ffee-session-token";

// Matches a prefix: rfind with position 0 tries only the start of the target. The route
// "?/ApiUsers/getGameDataByGame/" therefore also matches a target that goes on with "42/13".
bool isRoute(const Recorded& r, const char* route) { return r.target.rfind(std::string("/") + route, 0) == 0; }

// Counts over the requests recorded so far, so the result is final only once nothing is in flight.
// Each match adds 1, a bool turned into an int.
int countRoute(const testnet::LoopbackServer& server, const char* route)
{
    int n = 0;
    for (const Recorded& r : server.requests())
        n += isRoute(r, route);
    return n;
}

// kim / hunter22-secret is user 42; registration answers what the test sets.
struct FakeService {
    // Both answers are read when a request comes in, so a test sets them before it clicks. They
    // stand before the server because members are destroyed in reverse order: the server goes
    // first and its handler never sees a dead string.
    std::string registrationAnswer = "true";
    std::string resetAnswer = "true";
    // The handler keeps a pointer to this object, so a FakeService has to stay where it was built.
    testnet::LoopbackServer server {[this](const Recorded& r) { return answer(r); }};

    Reply answer(const Recorded& r)
    {
        if (isRoute(r, "?/ApiUsers/authenticate")) {
            auto fields = testnet::decodeForm(r.body);
            // Fields are taken by position, user name first and password second, whatever their
            // names are. The size is tested first because a shorter body would make the indexing
            // invalid.
            if (fields.size() >= 2 && fields[0].second == "kim" && fields[1].second == kPassword)
                return {200, std::string(R"({"userid":42,"session_token":")") + kToken + "\"}"};
            // A refused login is still a 200 answer and differs only in user id 0, which keeps it
            // apart from a network failure.
            return {200, R"({"userid":0})"};
        }
        if (isRoute(r, "?/ApiUsers/register"))
            return {200, registrationAnswer};
        if (isRoute(r, "?/ApiUsers/forgotPassword"))
            return {200, resetAnswer};
        if (isRoute(r, "?/ApiUsers/saveKeyValue"))
            return {200, "true"};
        // An empty array is a valid download that changes no progress, so the login tests keep the
        // preferences they set.
        if (isRoute(r, "?/ApiUsers/getGameDataByGame/"))
            return {200, "[]"};
        return {404, ""};
    }
};

// Sets the texts directly on the fields and does not press the register button, so the caller
// opens the form first and submits it afterwards.
void fillRegistration(PanelWorld& p, const std::string& first, const std::string& last, const std::string& user,
                      const std::string& password, const std::string& email)
{
    p.type("RegisterFirstName", first);
    p.type("RegisterLastName", last);
    p.type("RegisterUserName", user);
    p.type("RegisterPassword", password);
    p.type("RegisterEmail", email);
}

// Returns right after the submit click, before the outcome is known; the caller runs frames until
// a message shows. It is meant for a logged-out panel, because after a login OnClickLogin opens
// ProfileDisplay instead of the form.
void logIn(PanelWorld& p, const std::string& user, const std::string& password)
{
    p.click("OnClickLogin");
    p.type("AuthUsername", user);
    p.type("AuthPassword", password);
    p.click("OnClickSubmitLogin");
}

TEST(AccountPanel, OpensClosedAndTheAccountButtonOpensTheLoginForm)
{
    FakeService service;
    PanelWorld p(service.server.url());
    p.openMenu();
    EXPECT_EQ(p.displays(), Displays {});
    EXPECT_EQ(p.label("LoginButtonText"), "Log In");
    p.click("OnClickLogin");
    EXPECT_EQ(p.displays(), (Displays {"LoginPanel", "LoginDisplay"}));
    EXPECT_TRUE(p.world->log().contains("[OnClickLogin]: userId: 0"));
    p.click("OnClickForgotPassword");
    EXPECT_EQ(p.displays(), (Displays {"LoginPanel", "ForgotPasswordDisplay"}));
    // The account button can still be clicked while the panel is open and brings back the login
    // form, from which registration is opened.
    p.click("OnClickLogin");
    p.click("OnClickRegisterLogin");
    EXPECT_EQ(p.displays(), (Displays {"LoginPanel", "RegisterDisplay"}));
    p.click("HideLoginPanel");
    EXPECT_EQ(p.displays(), Displays {});
}

TEST(AccountPanel, RegistrationFormIsCheckedBeforeAnythingIsSent)
{
    struct Case {
        const char* first;
        const char* password;
        const char* email;
        const char* message;
    };
    // A single character counts as an unfilled field, so "K" and the password "a" give the first
    // message; "a" is also too short, which shows that the field check runs before the length
    // check. "abc" gets past the first check and fails the second. An empty email is reported as
    // an invalid address, not as a missing field.
    const Case cases[] = {
        {"K", "secret12", "kim@example.com", "All fields are required"},
        {"Kim", "a", "kim@example.com", "All fields are required"},
        {"Kim", "abc", "kim@example.com", "Minimum password length is 6 characters"},
        {"Kim", "secret12", "kim.example.com", "Please enter a valid email address"},
        {"Kim", "secret12", "kim@a.com", "Please enter a valid email address"},
        {"Kim", "secret12", "", "Please enter a valid email address"},
    };
    FakeService service;
    PanelWorld p(service.server.url());
    p.openMenu();
    p.click("OnClickLogin");
    p.click("OnClickRegisterLogin");
    std::vector<Message> expected;
    for (const Case& c : cases) {
        fillRegistration(p, c.first, "Lee", "kim", c.password, c.email);
        p.click("OnClickRegister");
        // The list grows by one message per case, because messages() returns the earlier ones too.
        expected.emplace_back("Registration", c.message);
        EXPECT_EQ(p.messages(), expected) << c.first << " / " << c.password << " / " << c.email;
        p.waitOutMessage();
    }
    // Runs on until nothing is in flight, so a request that started late would also be found by
    // the next check.
    p.settle();
    EXPECT_TRUE(service.server.requests().empty());
    EXPECT_EQ(p.displays(), (Displays {"LoginPanel", "RegisterDisplay"})) << "the form stays open";
}

TEST(AccountPanel, SuccessfulRegistrationOnAPhoneClosesThePanel)
{
    FakeService service;
    PanelWorld p(service.server.url(), "Android OS 13 / API-33");
    p.openMenu();
    p.click("OnClickLogin");
    p.click("OnClickRegisterLogin");
    fillRegistration(p, "Kim", "Lee", "kim", kPassword, "kim@example.com");
    // Ticks the newsletter choice, which is expected below as the value "1".
    p.click("RegisterNotifications");
    p.click("OnClickRegister");
    ASSERT_TRUE(p.runUntilMessage());
    EXPECT_EQ(p.messages(),
              (std::vector<Message> {{"Registration", "Registration was successful, you can now login."}}));
    EXPECT_EQ(p.displays(), Displays {});
    // Success empties the form as well as closing the panel, unlike the refusals and the network
    // error tested below.
    EXPECT_EQ(p.text("RegisterUserName"), "");
    auto sent = service.server.requests();
    ASSERT_EQ(sent.size(), 1u);
    auto fields = testnet::decodeForm(sent[0].body);
    // The body is compared by position, so adding or moving a form field ahead of these two breaks
    // the test even when the values are right.
    EXPECT_EQ(fields[5], std::make_pair(std::string("newsletter"), std::string("1")));
    EXPECT_EQ(fields[6], std::make_pair(std::string("user_group_id"), std::string("26")));
}

TEST(AccountPanel, RefusedRegistrationsEmptyOnlyTheFieldAtFault)
{
    struct Case {
        const char* answer;
        const char* message;
        const char* emptied;
    };
    // The last column names the field that has to be empty afterwards; nullptr means that every
    // field checked below keeps its text.
    const Case cases[] = {
        {"failed-email", "Registration failed, email address is already registered.", "RegisterEmail"},
        {"failed-username", "Registration failed, username is already registered.", "RegisterUserName"},
        {"nope", "Registration failed for an unknown reason please contact Quendra Support.", nullptr},
    };
    for (const Case& c : cases) {
        // A new service and a new world for each case keep the message list at one entry and the
        // form free of earlier input.
        FakeService service;
        service.registrationAnswer = c.answer;
        PanelWorld p(service.server.url());
        p.openMenu();
        p.click("OnClickLogin");
        p.click("OnClickRegisterLogin");
        fillRegistration(p, "Kim", "Lee", "kim", kPassword, "kim@example.com");
        p.click("OnClickRegister");
        ASSERT_TRUE(p.runUntilMessage()) << c.answer;
        EXPECT_EQ(p.messages(), (std::vector<Message> {{"Registration", c.message}})) << c.answer;
        for (const char* field : {"RegisterFirstName", "RegisterLastName", "RegisterUserName", "RegisterEmail"}) {
            // The null test comes first because comparing a std::string with a null pointer is
            // undefined. For "failed-email" the result is true for RegisterEmail only, so the
            // other three fields must still hold their text.
            bool emptied = c.emptied && std::string(field) == c.emptied;
            EXPECT_EQ(p.text(field).empty(), emptied) << c.answer << ": " << field;
        }
        EXPECT_EQ(p.displays(), (Displays {"LoginPanel", "RegisterDisplay"})) << c.answer;
    }
}

TEST(AccountPanel, RegistrationLostOnTheNetworkIsToldToThePlayer)
{
    // This registration ends in a network error and not in a refusal, so no field is at fault and
    // none should be emptied.
    testnet::HangUpServer down;
    PanelWorld p(down.url());
    p.openMenu();
    p.click("OnClickLogin");
    p.click("OnClickRegisterLogin");
    fillRegistration(p, "Kim", "Lee", "kim", kPassword, "kim@example.com");
    p.click("OnClickRegister");
    ASSERT_TRUE(p.runUntilMessage());
    EXPECT_EQ(
        p.messages(),
        (std::vector<Message> {{"Registration", "Network error, please check you are connected to the internet"}}));
    EXPECT_EQ(p.text("RegisterEmail"), "kim@example.com") << "the form is kept for another try";
}

TEST(AccountPanel, LoginLogoutRoundTrip)
{
    FakeService service;
    PanelWorld p(service.server.url());
    // Gives the login one progress key to upload, which is why exactly one saveKeyValue request is
    // expected below.
    engine::Prefs::setInt("SoreiRow1Col1", 1);
    p.openMenu();
    logIn(p, "kim", kPassword);
    ASSERT_TRUE(p.runUntilMessage());
    EXPECT_EQ(p.messages(), (std::vector<Message> {{"Login", "Login was successful"}}));
    EXPECT_EQ(p.label("LoginButtonText"), "kim");
    EXPECT_EQ(p.displays(), Displays {});
    EXPECT_EQ(engine::Prefs::getInt("id"), 42);
    EXPECT_EQ(engine::Prefs::getString("username"), "kim");
    auto tokenFile = novel::SessionToken::file();
    ASSERT_FALSE(tokenFile.empty());
    EXPECT_TRUE(std::filesystem::exists(tokenFile));
    // The game controller starts the download, the panel the upload.
    ASSERT_TRUE(p.runUntil([&] { return countRoute(service.server, "?/ApiUsers/getGameDataByGame/42/13") == 1; }));
    p.settle();
    EXPECT_EQ(countRoute(service.server, "?/ApiUsers/saveKeyValue"), 1);
    for (const Recorded& r : service.server.requests()) {
        if (isRoute(r, "?/ApiUsers/saveKeyValue") || isRoute(r, "?/ApiUsers/getGameDataByGame/")) {
            EXPECT_EQ(r.authorization, std::string("Bearer ") + kToken) << r.target;
        }
    }

    p.waitOutMessage();
    // The same button that opened the login form now leads to the profile, because a user id is
    // stored.
    p.click("OnClickLogin");
    EXPECT_EQ(p.displays(), (Displays {"LoginPanel", "ProfileDisplay"}));
    EXPECT_EQ(p.label("DisplayUsername"), "kim");

    p.click("OnClickLogout");
    // The defaults -1 and "?" tell a stored value from a missing one: logging out writes 0 and an
    // empty name and leaves the key in place.
    EXPECT_EQ(engine::Prefs::getInt("id", -1), 0);
    EXPECT_TRUE(engine::Prefs::hasKey("id"));
    EXPECT_EQ(engine::Prefs::getString("username", "?"), "");
    EXPECT_EQ(p.label("LoginButtonText"), "Log In");
    EXPECT_EQ(p.displays(), Displays {});
    // Checked before any more frames are awaited: the token file goes at once and does not depend
    // on the service's answer.
    EXPECT_FALSE(std::filesystem::exists(tokenFile));
    p.settle();
    EXPECT_EQ(countRoute(service.server, "?/ApiUsers/logout"), 1) << "the service is told to end the session";
    for (const Recorded& r : service.server.requests()) {
        if (isRoute(r, "?/ApiUsers/logout")) {
            // The logout request still carries the token although the file is already gone, so the
            // token has to be read for the request before it is cleared.
            EXPECT_EQ(r.authorization, std::string("Bearer ") + kToken);
        }
    }

    // Drops the requests of the login and logout, so that anything found afterwards comes from the
    // two calls below.
    service.server.clearRequests();
    p.panel->SavePlayerStateOnline();
    p.panel->LoadPlayerStateOnline();
    p.settle();
    EXPECT_TRUE(service.server.requests().empty()) << "logged out: save and load do nothing";

    // Searched at the end, when the log covers login, transfers and logout: neither the password
    // nor the token may appear in any line.
    for (const std::string& line : p.world->log().lines()) {
        EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
        EXPECT_EQ(line.find(kToken), std::string::npos) << line;
    }
    EXPECT_EQ(p.world->events().find(kToken), std::string::npos);
}

TEST(AccountPanel, UploadStartedAtQuitReachesTheService)
{
    FakeService service;
    {
        PanelWorld p(service.server.url());
        p.openMenu();
        // The logged-in state is written straight to the preferences and the token store, after
        // the menu has opened. No login request is made, so the upload is the only request
        // expected.
        engine::Prefs::setInt("id", 42);
        novel::SessionToken::store(kToken);
        engine::Prefs::setInt("TomaruRow2Col3", 1);
        p.world->script("quit");
        EXPECT_TRUE(service.server.requests().empty()) << "nothing answered yet: the frames have stopped";
    }
    auto sent = service.server.requests();
    // One progress key was set, so one request is expected; its third form field names the key.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(testnet::decodeForm(sent[0].body)[2], std::make_pair(std::string("key"), std::string("TomaruRow2Col3")));
}

TEST(AccountPanel, ReturnInThePasswordFieldLogsIn)
{
    FakeService service;
    PanelWorld p(service.server.url());
    p.openMenu();
    p.click("OnClickLogin");
    p.type("AuthUsername", "kim");
    p.type("AuthPassword", kPassword);
    // type() only sets the text. The click makes this the field being edited, so that the Return
    // key reaches it.
    p.click("AuthPassword"); // editing it
    p.world->keyPress(engine::Key::Return);
    ASSERT_TRUE(p.runUntilMessage());
    EXPECT_EQ(p.messages(), (std::vector<Message> {{"Login", "Login was successful"}}));
    // Lets the transfers that follow a login end before the world is torn down.
    p.settle();
}

TEST(AccountPanel, FailedLoginKeepsTheFormAndEmptiesOnlyThePassword)
{
    FakeService service;
    PanelWorld p(service.server.url());
    p.openMenu();
    logIn(p, "kim", "wrong-password");
    ASSERT_TRUE(p.runUntilMessage());
    EXPECT_EQ(p.messages(), (std::vector<Message> {{"Login", "Login failed please try again"}}));
    EXPECT_EQ(p.displays(), (Displays {"LoginPanel", "LoginDisplay"}));
    EXPECT_EQ(p.text("AuthUsername"), "kim");
    EXPECT_EQ(p.text("AuthPassword"), "");
    // With -1 as the default, this proves that 0 is stored and not merely that the key is missing.
    EXPECT_EQ(engine::Prefs::getInt("id", -1), 0);
}

TEST(AccountPanel, DesktopFailedLoginShowsNoLoginMessage)
{
    FakeService service;
    // On this desktop system a failed login goes on to register an account by itself. Refusing
    // that registration gives the test a message to wait for.
    service.registrationAnswer = "failed-username";
    PanelWorld p(service.server.url(), "Windows 10  (10.0.19045) 64bit");
    p.openMenu();
    logIn(p, "kim", "wrong-password");
    // Stops at the first message, so a Login message shown ahead of the registration's answer
    // would make the comparison fail.
    ASSERT_TRUE(p.runUntilMessage());
    // The automatic registration's answer is the only message.
    EXPECT_EQ(p.messages(),
              (std::vector<Message> {{"Registration", "Registration failed, username is already registered."}}));
}

TEST(AccountPanel, LoginLostOnTheNetworkClosesThePanel)
{
    testnet::HangUpServer down;
    PanelWorld p(down.url());
    p.openMenu();
    logIn(p, "kim", kPassword);
    ASSERT_TRUE(p.runUntilMessage());
    EXPECT_EQ(p.messages(),
              (std::vector<Message> {{"Login", "Network error, please check you are connected to the internet"}}));
    // A lost login closes the panel and empties the user name, whereas a refused one keeps both
    // the form and the name.
    EXPECT_EQ(p.displays(), Displays {});
    EXPECT_EQ(p.text("AuthUsername"), "");
}

TEST(AccountPanel, ALoginOnItsWayShowsSoAndTakesNoSecondTap)
{
    // Set by the test and read on a server thread, hence atomic. It is declared before the server
    // so that it outlives the handler that refers to it.
    std::atomic<bool> answer {false};
    FakeService service;
    // Holds back only the login and passes everything on to FakeService's answer function. The
    // requests are recorded by this server, so the count below asks slow and not service.server.
    testnet::LoopbackServer slow([&](const Recorded& r) {
        while (isRoute(r, "?/ApiUsers/authenticate") && !answer)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return service.answer(r);
    });
    PanelWorld p(slow.url());
    p.openMenu();
    p.click("OnClickLogin");
    p.type("AuthUsername", "kim");
    p.type("AuthPassword", kPassword);
    // Frames stepped on the engine itself: the runner's own frames wait for the answer.
    engine::Object* submit = p.world->find("OnClickSubmitLogin");
    ASSERT_TRUE(submit);
    novel::AccountPanelController* panel = p.panel;
    // Called directly because p.click would go through the runner, whose frames wait for an answer
    // that is released only further down.
    panel->OnClickSubmitLogin();
    for (int i = 0; i < 5; ++i)
        p.world->engine().step(1.0 / 60);
    // Reads the label anew at each call, so the same lambda serves for the text during the login
    // and the text after it.
    auto caption = [&] { return submit->findChild("Text")->getComponent<engine::Label>()->text; };
    EXPECT_EQ(caption(), "Logging in...");
    EXPECT_FALSE(submit->getComponent<engine::Button>()->interactable);
    // A direct call passes by the disabled button, so the controller itself has to turn the second
    // login down.
    panel->OnClickSubmitLogin(); // as Return in the password field would
    answer = true;
    ASSERT_TRUE(p.runUntilMessage());
    EXPECT_EQ(countRoute(slow, "?/ApiUsers/authenticate"), 1) << "a second login was sent while one was on its way";
    EXPECT_EQ(caption(), "Log In");
    EXPECT_TRUE(submit->getComponent<engine::Button>()->interactable);
    p.settle();
}

// A copy with no account service (the installed demo game): every form says so and
// how to set one, sends nothing, and keeps what was typed.
TEST(AccountPanel, WithoutAServiceEachFormSaysAccountsAreNotSetUp)
{
    PanelWorld p("");
    p.openMenu();
    const std::string notSetUp(novel::AccountPanelController::kNoServiceText);
    logIn(p, "kim", kPassword);
    p.world->frames(2);
    // Two frames have run since the submit, so a request started by the form would show up here as
    // a transfer in flight.
    EXPECT_EQ(engine::Http::inFlight(), 0);
    EXPECT_EQ(p.text("AuthUsername"), "kim");
    p.waitOutMessage();
    p.click("OnClickRegisterLogin");
    fillRegistration(p, "Kim", "Lee", "kim", kPassword, "kim@example.com");
    p.click("OnClickRegister");
    p.world->frames(2);
    EXPECT_EQ(p.text("RegisterEmail"), "kim@example.com");
    p.waitOutMessage();
    // Leaves the registration form by way of the login form, where the reset form is opened.
    p.click("OnClickLogin");
    p.click("OnClickForgotPassword");
    p.type("ForgotPassword", "kim@example.com");
    p.click("OnSubmitResetRequest");
    p.world->frames(2);
    EXPECT_EQ(engine::Http::inFlight(), 0);
    // The three forms share one text and differ in the title, and each submit adds exactly one
    // message.
    EXPECT_EQ(p.messages(),
              (std::vector<Message> {{"Login", notSetUp}, {"Registration", notSetUp}, {"Reset Password", notSetUp}}));
    EXPECT_NE(notSetUp.find("--service URL"), std::string::npos);
}

TEST(AccountPanel, PasswordFieldShowsDots)
{
    FakeService service;
    PanelWorld p(service.server.url());
    p.openMenu();
    p.click("OnClickLogin");
    p.type("AuthPassword", "abc");
    auto* field = p.world->find("AuthPassword")->getComponent<engine::InputField>();
    // One dot stands for each typed character: "abc" gives the same three-byte sequence three
    // times.
    EXPECT_EQ(field->displayText(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    // The masking has to hold for the inspect command too: the typed text may not appear anywhere
    // in the events.
    p.world->script("inspect AuthPassword");
    EXPECT_EQ(p.world->events().find("abc"), std::string::npos) << p.world->events();
}

TEST(AccountPanel, PasswordReset)
{
    struct Case {
        const char* answer;
        Message message;
        Displays after;
    };
    // The answer must be exactly "true". The second case adds a line break and is treated as a
    // failure, which leaves the reset form open, while success leads back to the login form.
    const Case cases[] = {
        {"true", {"Reset Password", "Password reset request was sent to your email."}, {"LoginPanel", "LoginDisplay"}},
        {"true\n",
         {"Reset Password", "Password reset request attempt failed please contact Quendra Support."},
         {"LoginPanel", "ForgotPasswordDisplay"}},
    };
    for (const Case& c : cases) {
        FakeService service;
        service.resetAnswer = c.answer;
        PanelWorld p(service.server.url());
        p.openMenu();
        p.click("OnClickLogin");
        p.click("OnClickForgotPassword");
        p.type("ForgotPassword", "kim@example.com");
        p.click("OnSubmitResetRequest");
        ASSERT_TRUE(p.runUntilMessage());
        EXPECT_EQ(p.messages(), std::vector<Message> {c.message});
        EXPECT_EQ(p.displays(), c.after);
    }
}

} // namespace
