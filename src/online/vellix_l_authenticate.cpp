#include "online/vellix_l_authenticate.h"

#include "engine/core/debug_log.h"

#include <algorithm>

namespace novel {

int Vellix_L_Authenticate::addOnAuthenticated(AuthenticatedListener listener)
{
    int handle = m_nextHandle++;
    m_onAuthenticated.emplace_back(handle, std::move(listener));
    return handle;
}

void Vellix_L_Authenticate::removeOnAuthenticated(int handle)
{
    std::erase_if(m_onAuthenticated, [handle](const auto& entry) { return entry.first == handle; });
}

void Vellix_L_Authenticate::Login(const Vellix_Login& credentials)
{
    (void)credentials;
    engine::DebugLog::log("[Vellix_L_Authenticate]: Login is not available in this build");
}

void Vellix_L_Authenticate::raiseAuthenticated(const Vellix_Profile& profile, const Vellix_Login& credential,
                                               AuthState authState, bool is_steam)
{
    // A copy: a listener may remove itself while the event is raised.
    auto listeners = m_onAuthenticated;
    for (auto& [handle, listener] : listeners)
        listener(profile, credential, authState, is_steam);
}

} // namespace novel
