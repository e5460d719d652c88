#pragma once
// The account panel's controls, built into the main menu's "AccountPanel" container:
// the account button (OnClickLogin, its label LoginButtonText) and the closed
// LoginPanel with its four displays. installAccountPanel() hooks the panel into every
// main menu built from then on; the application calls it once at start-up.
namespace engine {
class Object;
}

namespace novel {

class AccountPanelController;
class AccountPanelHost;

AccountPanelController& buildAccountPanel(engine::Object& container, AccountPanelHost& menu);

void installAccountPanel();

} // namespace novel
