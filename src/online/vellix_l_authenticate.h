#pragma once
// The account client on the game controller's object. This is a placeholder that keeps
// the controller and the screens building until the real client lands: it accepts the
// calls and raises OnAuthenticated only when told to (raiseAuthenticated).
#include "engine/core/component.h"
#include "online/auth_state.h"
#include "online/vellix_login.h"
#include "online/vellix_profile.h"

#include <functional>
#include <utility>
#include <vector>

namespace novel {

class Vellix_L_Authenticate : public engine::Component {
public:
    using AuthenticatedListener =
        std::function<void(const Vellix_Profile& profile, const Vellix_Login& credential, AuthState authState, bool is_steam)>;

    // Returns a handle for removeOnAuthenticated; listeners run in the order added.
    int addOnAuthenticated(AuthenticatedListener listener);
    void removeOnAuthenticated(int handle);

    void Login(const Vellix_Login& credentials);

    // Tells every OnAuthenticated listener about a login outcome.
    void raiseAuthenticated(const Vellix_Profile& profile, const Vellix_Login& credential, AuthState authState,
                            bool is_steam = false);

private:
    std::vector<std::pair<int, AuthenticatedListener>> m_onAuthenticated;
    int m_nextHandle = 1;
};

} // namespace novel
