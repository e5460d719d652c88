/*
 * Keeps the one set of account hooks, empty until a caller fills it.
 */
#include "kit/account_panel_host.h"

namespace novel {

AccountPanelHost::AccountHooks& AccountPanelHost::accountHooks()
{
    static AccountHooks hooks;
    return hooks;
}

} // namespace novel
