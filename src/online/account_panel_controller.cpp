/*
 * Runs the account panel: it switches between the login, profile, forgotten-password and
 * registration forms, checks what was typed and passes requests to the account components on the
 * persistent game controller object. Answers come back through events that awake() subscribes to
 * and onDestroy() drops. The stored id ties the steps together: above 0 it counts as logged in,
 * which decides the form OnClickLogin() opens and whether cloud saves and loads go ahead.
 */
#include "online/account_panel_controller.h"

#include "core/utf16_text.h"
#include "engine/core/debug_log.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/toggle.h"
#include "kit/account_panel_host.h"
#include "online/account_components.h"
#include "online/email_pattern.h"
#include "online/online_settings.h"
#include "online/session_token.h"
#include "online/vellix_l_authenticate.h"
#include "online/vellix_l_save_state.h"
#include "state/pref_access.h"

namespace novel {
namespace {

// This and the helpers below skip a null widget, so the panel's methods can run with parts of the
// form not assigned.
void setText(engine::InputField* field, std::string text)
{
    if (field)
        field->setText(std::move(text));
}

std::string textOf(const engine::InputField* field) { return field ? field->text() : std::string(); }

void setActive(engine::Object* object, bool active)
{
    if (object)
        object->setActive(active);
}

void setLabel(engine::Label* label, std::string text)
{
    if (label)
        label->setText(std::move(text));
}

} // namespace

// The novel:: prefix matters: without it the name would find this member again and the call would
// never end.
bool AccountPanelController::validateEmail(std::string_view email) { return novel::validateEmail(email); }

// Looked up anew on each call and null when the object or component is not there, so callers have
// to test the result.
Vellix_L_Authenticate* AccountPanelController::auth() const
{
    return findAccountComponent<Vellix_L_Authenticate>(engine());
}

Vellix_L_SaveState* AccountPanelController::saveState() const
{
    return findAccountComponent<Vellix_L_SaveState>(engine());
}

void AccountPanelController::awake()
{
    // Subscribed while the main menu is shown; the game controller subscribed first,
    // so "id" is up to date by the time these run.
    Vellix_L_Authenticate* a = auth();
    // Without the authenticator the session-ended event is not subscribed to either; start() still
    // asks for a waiting notice.
    if (!a)
        return;
    // Kept so that onDestroy() can tell whether the component found then is the one subscribed to
    // here.
    m_subscribedTo = a;
    m_onAuthenticated =
        a->OnAuthenticated.add([this](const Vellix_Profile& profile, const Vellix_Login& credential, AuthState state,
                                      bool is_steam) { HandleOnAuthenticated(profile, credential, state, is_steam); });
    m_onRegistration = a->OnAccountRegistration.add(
        [this](RegoResponse response, bool is_steam) { HandleOnAccountRegistration(response, is_steam); });
    m_onPasswordReset = a->OnPasswordResetRequest.add([this](bool ok) { HandleOnPasswordResetRequest(ok); });
    m_onRegistrationNetworkError =
        a->OnAccountRegistrationNetworkError.add([this] { HandleOnAccountRegistrationNetworkError(); });
    if (Vellix_L_SaveState* s = saveState()) {
        m_saveStateSubscribedTo = s;
        m_onSessionEnded = s->OnSessionEnded.add([this] { HandleSessionEnded(); });
    }
}

void AccountPanelController::start()
{
    // A session that ended while the main menu was not shown is told when it comes back.
    HandleSessionEnded();
}

// Reached from start() and from the event alike. takeSessionEndedNotice() decides whether there is
// anything to tell; without a notice the panel stays as it is.
void AccountPanelController::HandleSessionEnded()
{
    Vellix_L_SaveState* s = saveState();
    if (!s || !s->takeSessionEndedNotice())
        return;
    setLabel(LoginButtonText, std::string(kLogInText));
    HideLoginPanel();
    show("Login", std::string(Vellix_L_SaveState::kSessionEndedMessage));
}

void AccountPanelController::onDestroy()
{
    // The account components outlive the menu; they must not call into a panel that is gone.
    if (m_saveStateSubscribedTo && m_saveStateSubscribedTo == saveState())
        m_saveStateSubscribedTo->OnSessionEnded.remove(m_onSessionEnded);
    m_saveStateSubscribedTo = nullptr;
    // The stored pointer is first compared with the component that exists now, and used only on a
    // match, because a component that has been destroyed or replaced must not be touched.
    if (!m_subscribedTo || m_subscribedTo != auth())
        return;
    m_subscribedTo->OnAuthenticated.remove(m_onAuthenticated);
    m_subscribedTo->OnAccountRegistration.remove(m_onRegistration);
    m_subscribedTo->OnPasswordResetRequest.remove(m_onPasswordReset);
    m_subscribedTo->OnAccountRegistrationNetworkError.remove(m_onRegistrationNetworkError);
    m_subscribedTo = nullptr;
}

// Without a menu to show it, the message is dropped silently.
void AccountPanelController::show(const std::string& title, const std::string& message)
{
    if (menu)
        menu->showMessage(title, message);
}

void AccountPanelController::clearRegistrationForm()
{
    for (engine::InputField* field :
         {RegisterFirstName, RegisterLastName, RegisterUserName, RegisterPassword, RegisterEmail})
        setText(field, "");
    if (RegisterNotifications)
        RegisterNotifications->setIsOn(false);
}

// Closes the panel and wipes the login and registration fields, so the next form starts empty.
// Several methods call this first and then switch on just the parts they need. The reset form's
// own field is not wiped here; OnClickForgotPassword() does that.
void AccountPanelController::HideLoginPanel()
{
    setText(AuthUsername, "");
    setText(AuthPassword, "");
    setLabel(DisplayUsername, "");
    for (engine::Object* display : {LoginPanel, LoginDisplay, ProfileDisplay, ForgotPasswordDisplay, RegisterDisplay})
        setActive(display, false);
    clearRegistrationForm();
}

void AccountPanelController::OnClickLogin()
{
    int id = pref::get<PrefKey::id>();
    std::string username = pref::get<PrefKey::username>();
    engine::DebugLog::log("[OnClickLogin]: userId: " + std::to_string(id));
    // Logged out: only the displays are switched, so text already in the login fields stays.
    if (id <= 0) {
        setActive(LoginPanel, true);
        setActive(LoginDisplay, true);
        setActive(ProfileDisplay, false);
        setActive(ForgotPasswordDisplay, false);
        setActive(RegisterDisplay, false);
        return;
    }
    // Has to come before the lines below, since it hides the displays they switch on and blanks
    // the name they set.
    HideLoginPanel();
    setActive(LoginPanel, true);
    setActive(ProfileDisplay, true);
    setLabel(DisplayUsername, username);
}

// Does not look at the id, unlike OnClickLogin(), so the caller has to know that a player is
// logged in.
void AccountPanelController::ShowProfilePanel()
{
    setActive(LoginPanel, true);
    setActive(LoginDisplay, false);
    setActive(ProfileDisplay, true);
    setActive(ForgotPasswordDisplay, false);
    setActive(RegisterDisplay, false);
    setLabel(DisplayUsername, pref::get<PrefKey::username>());
}

// On false the player has already been told under the given title, so callers simply return.
bool AccountPanelController::serviceSetUp(const std::string& title)
{
    if (!OnlineSettings::serviceUrl().empty())
        return true;
    show(title, std::string(kNoServiceText));
    return false;
}

void AccountPanelController::OnClickSubmitLogin()
{
    if (!serviceSetUp("Login"))
        return;
    auto* a = auth();
    // m_loggingIn turns away a second press while an answer is still awaited.
    if (!a || m_loggingIn)
        return;
    // Set before the request goes out: should the answer arrive during Login(), its handler clears
    // the flag, and setting it afterwards would leave the button locked.
    showLoggingIn(true);
    a->Login(Vellix_Login {textOf(AuthUsername), textOf(AuthPassword)});
}

void AccountPanelController::showLoggingIn(bool loggingIn)
{
    m_loggingIn = loggingIn;
    if (!SubmitLoginButton)
        return;
    SubmitLoginButton->interactable = !loggingIn;
    // The button's caption is looked up as its child named "Text"; the button is locked or freed
    // even if there is none.
    if (engine::Object* text = SubmitLoginButton->object().findChild("Text"))
        setLabel(text->getComponent<engine::Label>(), std::string(loggingIn ? kLoggingInText : kLogInText));
}

void AccountPanelController::OnClickRegisterLogin()
{
    HideLoginPanel();
    setActive(LoginPanel, true);
    setActive(RegisterDisplay, true);
    clearRegistrationForm();
}

void AccountPanelController::OnClickRegister()
{
    const std::string firstName = textOf(RegisterFirstName);
    const std::string lastName = textOf(RegisterLastName);
    const std::string userName = textOf(RegisterUserName);
    const std::string password = textOf(RegisterPassword);
    const std::string email = textOf(RegisterEmail);
    // Lengths count UTF-16 units, not bytes: "é" takes two bytes in UTF-8 but counts as 1 and is
    // refused. A one-letter name therefore gets the same message as an empty one.
    if (utf16Length(firstName) < 2 || utf16Length(lastName) < 2 || utf16Length(userName) < 2) {
        show("Registration", "All fields are required");
        return;
    }
    if (utf16Length(password) < 2) {
        show("Registration", "All fields are required");
        return;
    }
    // Only lengths 2 to 5 end here: "abc" gets this message, while "a" was already turned away
    // above.
    if (utf16Length(password) < 6) {
        show("Registration", "Minimum password length is 6 characters");
        return;
    }
    if (!validateEmail(email)) {
        show("Registration", "Please enter a valid email address");
        return;
    }
    // Asked after the form checks, so mistakes in the form are reported first even when no service
    // is set up.
    if (!serviceSetUp("Registration"))
        return;
    // 1 only when the toggle exists and is on, otherwise 0.
    int newsletter = RegisterNotifications && RegisterNotifications->isOn() ? 1 : 0;
    if (auto* a = auth())
        a->Register(firstName, lastName, email, userName, password, newsletter);
}

void AccountPanelController::OnClickForgotPassword()
{
    HideLoginPanel();
    setActive(LoginPanel, true);
    setActive(ForgotPasswordDisplay, true);
    setText(ForgotPassword, "");
}

void AccountPanelController::OnSubmitResetRequest()
{
    if (!serviceSetUp("Reset Password"))
        return;
    if (auto* a = auth())
        a->ForgotPassword(textOf(ForgotPassword));
}

void AccountPanelController::OnClickLogout()
{
    // The service ends the session too, so the token is worth nothing even if it was
    // copied off this device.
    if (auto* a = auth())
        a->Logout(SessionToken::get());
    pref::set<PrefKey::username>("");
    // An id of 0 makes OnClickLogin() show the login form again and stops cloud saves and loads.
    pref::set<PrefKey::id>(0);
    // Must follow the Logout() call, which still needs the token. The local state is cleared
    // without waiting for the service's answer.
    SessionToken::clear();
    setLabel(LoginButtonText, std::string(kLogInText));
    HideLoginPanel();
}

void AccountPanelController::SavePlayerStateOnline()
{
    // Logged out, the call does nothing and tells nobody; LoadPlayerStateOnline() keeps the same
    // rule.
    if (pref::get<PrefKey::id>() <= 0)
        return;
    if (auto* s = saveState())
        s->SavePrefs();
}

void AccountPanelController::LoadPlayerStateOnline()
{
    if (pref::get<PrefKey::id>() <= 0)
        return;
    if (auto* s = saveState())
        s->LoadPrefs();
}

void AccountPanelController::HandleOnAuthenticated(const Vellix_Profile&, const Vellix_Login& credential,
                                                   AuthState authState, bool is_steam)
{
    // Comes before the switch so that each outcome frees the submit button; otherwise
    // OnClickSubmitLogin() would go on refusing presses.
    showLoggingIn(false);
    switch (authState) {
    case AuthState::NotAuthenticated:
        if (!is_steam)
            show("Login", "Login failed please try again");
        // Only the password goes; the username stays for the next try.
        setText(AuthPassword, "");
        break;
    case AuthState::NetworkError:
        // Unlike a refused login, this closes the panel and wipes both fields.
        HideLoginPanel();
        show("Login", "Network error, please check you are connected to the internet");
        break;
    // Held back by the service: the form stays as it is, so the player can try again.
    case AuthState::TooManyAttempts:
        show("Login", std::string(kTooManyAttemptsText));
        break;
    case AuthState::ServiceBusy:
        show("Login", std::string(kServiceBusyText));
        break;
    case AuthState::IsAuthenticated:
        if (!is_steam)
            show("Login", "Login was successful");
        // The name comes from the credential sent with the event, not from the login field.
        setLabel(LoginButtonText, credential.username);
        HideLoginPanel();
        // Goes ahead only if the stored id is already above 0, which is why the game controller
        // has to handle this event before the panel does.
        SavePlayerStateOnline();
        break;
    case AuthState::IsBanned:
        break;
    }
}

// Answers flagged is_steam bring no message, and their failures leave the form alone.
void AccountPanelController::HandleOnAccountRegistration(RegoResponse response, bool is_steam)
{
    switch (response) {
    case RegoResponse::SUCCESS:
        if (!is_steam) {
            show("Registration", "Registration was successful, you can now login.");
            OnClickLogin();
        }
        HideLoginPanel();
        break;
    case RegoResponse::FAILED_EMAIL:
        if (!is_steam) {
            show("Registration", "Registration failed, email address is already registered.");
            // Only the field that was refused is emptied, so the player need not type the rest
            // again.
            setText(RegisterEmail, "");
        }
        break;
    case RegoResponse::FAILED_USERNAME:
        if (!is_steam) {
            show("Registration", "Registration failed, username is already registered.");
            setText(RegisterUserName, "");
        }
        break;
    case RegoResponse::FAILED_UNKNOWN:
        if (!is_steam)
            show("Registration", "Registration failed for an unknown reason please contact Quendra Support.");
        break;
    }
}

void AccountPanelController::HandleOnPasswordResetRequest(bool wasSuccess)
{
    if (wasSuccess) {
        show("Reset Password", "Password reset request was sent to your email.");
        // Wipes the old text first, as the login branch of OnClickLogin() leaves the fields alone.
        // That call then opens the login form, or the profile if the stored id is above 0.
        HideLoginPanel();
        OnClickLogin();
        return;
    }
    // The form stays open with the typed address, ready for another try.
    show("Reset Password", "Password reset request attempt failed please contact Quendra Support.");
}

void AccountPanelController::HandleOnAccountRegistrationNetworkError()
{
    // The form stays as it is, so the player can try again once connected.
    show("Registration", "Network error, please check you are connected to the internet");
}

} // namespace novel
