#pragma once
// AccountPanelController: the main menu's account panel. The player logs in, registers (checked
// here first), asks for a password-reset mail, sees who is logged in, logs out, and
// saves or loads the cloud copy by hand. Requests run on the persistent account and
// cloud-save components; this panel turns their events into messages in the main
// menu's message box and into panel changes. Logged in means "id" > 0 in the store.
// When the service ends the session (a save or fetch refused with 401), the panel
// shows the button as "Log In" and tells the player, then or when the menu next shows.
//
// Displays inside LoginPanel: LoginDisplay (the login form), ProfileDisplay (the
// logged-in view), ForgotPasswordDisplay, RegisterDisplay. Closed: all hidden.
#include "engine/core/component.h"
#include "online/auth_state.h"
#include "online/vellix_login.h"
#include "online/vellix_profile.h"

#include <string>
#include <string_view>

namespace engine {
class Button;
class InputField;
class Label;
class Object;
class Toggle;
} // namespace engine

namespace novel {

class AccountPanelHost;
class Vellix_L_Authenticate;
class Vellix_L_SaveState;

class AccountPanelController : public engine::Component {
public:
    static constexpr std::string_view kLogInText = "Log In";
    static constexpr std::string_view kLoggingInText = "Logging in...";
    static constexpr std::string_view kTooManyAttemptsText = "Too many attempts, please wait a minute and try again.";
    static constexpr std::string_view kServiceBusyText = "The service is busy, please try again shortly.";
    // This copy of the game names no account service (the installed demo names none).
    static constexpr std::string_view kNoServiceText =
        "Online accounts are not set up for this copy of the game. Start it with --service URL, or set "
        "\"serviceUrl\" in its game_settings.json.";

    AccountPanelHost* menu = nullptr; // its message box shows every outcome

    engine::Object* LoginPanel = nullptr;
    engine::Object* LoginDisplay = nullptr;
    engine::Object* ProfileDisplay = nullptr;
    engine::Object* ForgotPasswordDisplay = nullptr;
    engine::Object* RegisterDisplay = nullptr;
    engine::InputField* AuthUsername = nullptr;
    engine::InputField* AuthPassword = nullptr;
    engine::InputField* ForgotPassword = nullptr;
    engine::Label* DisplayUsername = nullptr;
    engine::Label* LoginButtonText = nullptr;
    // The form's own "Log In": it reads kLoggingInText and takes no taps while a login
    // is on its way, so that a slow service does not look like a dead button.
    engine::Button* SubmitLoginButton = nullptr;
    engine::InputField* RegisterFirstName = nullptr;
    engine::InputField* RegisterLastName = nullptr;
    engine::InputField* RegisterUserName = nullptr;
    engine::InputField* RegisterPassword = nullptr;
    engine::InputField* RegisterEmail = nullptr;
    engine::Toggle* RegisterNotifications = nullptr;

    // False for no text, else whether it matches MatchEmailPattern.
    static bool validateEmail(std::string_view email);

    void awake() override;
    void start() override;
    void onDestroy() override;

    void OnClickLogin();
    void OnClickSubmitLogin();
    void OnClickRegisterLogin();
    void OnClickRegister();
    void OnClickForgotPassword();
    void OnSubmitResetRequest();
    void ShowProfilePanel();
    void OnClickLogout();
    void SavePlayerStateOnline();
    void LoadPlayerStateOnline();
    void HideLoginPanel();

    void HandleOnAuthenticated(const Vellix_Profile& profile, const Vellix_Login& credential, AuthState authState,
                               bool is_steam);
    void HandleOnAccountRegistration(RegoResponse response, bool is_steam);
    void HandleOnPasswordResetRequest(bool wasSuccess);
    // A registration request that got no answer: the player is told so.
    void HandleOnAccountRegistrationNetworkError();
    // The service refused the session: the player, already logged out, is told so.
    void HandleSessionEnded();

private:
    // False, and the player told so under `title`, when this copy names no service.
    bool serviceSetUp(const std::string& title);
    Vellix_L_Authenticate* auth() const;
    Vellix_L_SaveState* saveState() const;
    void show(const std::string& title, const std::string& message);
    void clearRegistrationForm();
    void showLoggingIn(bool loggingIn);

    bool m_loggingIn = false;
    Vellix_L_Authenticate* m_subscribedTo = nullptr;
    int m_onAuthenticated = 0;
    int m_onRegistration = 0;
    int m_onPasswordReset = 0;
    int m_onRegistrationNetworkError = 0;
    Vellix_L_SaveState* m_saveStateSubscribedTo = nullptr;
    int m_onSessionEnded = 0;
};

} // namespace novel
