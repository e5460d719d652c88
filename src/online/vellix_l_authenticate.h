#pragma once
// Vellix_L_Authenticate: the client of the account service. It logs in, registers and
// asks for password-reset mails, each as a timed routine of this component (so a
// request started from a menu finishes after the menu is gone), and tells the outcome
// through its events. On the two desktop systems a failed login turns into an
// automatic registration with the same credentials followed by a new login, and at
// most 10 logins are sent per run. It lives on the persistent "GameController" object.
#include "engine/core/component.h"
#include "online/auth_state.h"
#include "online/multicast_event.h"
#include "online/vellix_login.h"
#include "online/vellix_profile.h"

#include <optional>
#include <string>

namespace novel {

using EventAuthenticated = MulticastEvent<const Vellix_Profile&, const Vellix_Login&, AuthState, bool>;
using EventAccountRegistration = MulticastEvent<RegoResponse, bool>;
using EventAccountPasswordResetRequest = MulticastEvent<bool>;
// Raised when a registration request fails on the network (no answer to report).
using EventAccountRegistrationNetworkError = MulticastEvent<>;

class Vellix_L_Authenticate : public engine::Component {
public:
    using AuthState = novel::AuthState;
    using RegoResponse = novel::RegoResponse;

    static constexpr int kDesktopLoginLimit = 10;

    EventAuthenticated OnAuthenticated;
    EventAccountRegistration OnAccountRegistration;
    EventAccountPasswordResetRequest OnPasswordResetRequest;
    EventAccountRegistrationNetworkError OnAccountRegistrationNetworkError;

    // The profile of the last login answer that could be read; none before.
    std::optional<Vellix_Profile> profile;
    int user_group_id = 0;
    bool is_steam = false;
    int steam_login_attempts = 0;

    // Reads the platform group from the operating-system description; resets the counter.
    void start() override;

    void Login(const Vellix_Login& credentials);
    void Register(const std::string& first_name, const std::string& last_name, const std::string& email,
                  const std::string& username, const std::string& password, int newsletter);
    void ForgotPassword(const std::string& email);
    // Tells the service to end the session of `sessionToken` (a logout); the answer
    // is only logged, since the device has logged out either way.
    void Logout(const std::string& sessionToken);

    engine::Task Post_Login(Vellix_Login credentials);
    engine::Task Post_Registration(std::string first_name, std::string last_name, std::string email,
                                   std::string username, std::string password, int newsletter);
    engine::Task Post_ForgotPassword(std::string email);
    engine::Task Post_Logout(std::string sessionToken);

    int addOnAuthenticated(EventAuthenticated::Listener listener) { return OnAuthenticated.add(std::move(listener)); }
    void removeOnAuthenticated(int handle) { OnAuthenticated.remove(handle); }

    void describe(nlohmann::ordered_json& out) const override;
};

} // namespace novel
