#pragma once
// AccountPanelHost: the screen the account panel plugs into (the main menu). It offers
// the panel its message box, the "AccountPanel" container and the login button's
// label; the panel installs its hooks once, and the screen calls them.
#include "kit/message_box_screen.h"

#include <functional>

namespace engine {
class Label;
class Object;
} // namespace engine

namespace novel {

class AccountPanelHost : public MessageBoxScreen {
public:
    engine::Object* AccountPanel = nullptr;
    engine::Label* LoginButtonText = nullptr;

    // What the account panel adds to its screen. Each is optional: `build` fills the
    // "AccountPanel" container when the scene is built (and may set LoginButtonText),
    // `awake` subscribes its handlers, `startUpload` and `LoadPlayerStateOnline` run
    // the cloud upload at start and the download 2 seconds later for a logged-in player.
    struct AccountHooks {
        std::function<void(engine::Object& panel, AccountPanelHost& host)> build;
        std::function<void(AccountPanelHost& host)> awake;
        std::function<void(AccountPanelHost& host)> startUpload;
        std::function<void(AccountPanelHost& host)> LoadPlayerStateOnline;
    };
    static AccountHooks& accountHooks();
};

} // namespace novel
