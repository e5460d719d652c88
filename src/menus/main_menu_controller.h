#pragma once
// The main menu: sends a player without a full name to the name screen, sets the menu
// music volume, starts the cloud synchronisation of a logged-in player, and leads to
// route selection, play, settings, help, the outside links and quitting. It carries
// the shared message box and the account panel's container ("AccountPanel").
#include "menus/message_box_screen.h"

#include <functional>
#include <string>

namespace engine {
class Engine;
class Label;
}

namespace novel {

class MainMenuController : public MessageBoxScreen {
public:
    std::string menuSettingsScene;
    std::string menuHelpScene;
    std::string menuSeasonScene;
    std::string facebookLink, youtubeLink, twitterLink, infoLink;
    std::string goBackSceneName;
    engine::Object* AccountPanel = nullptr;
    engine::Label* LoginButtonText = nullptr;

    engine::Object* gameControllerObject = nullptr;
    engine::Object* musicControllerObject = nullptr;

    // What the account panel adds to this screen. Each is optional: `build` fills the
    // "AccountPanel" container when the scene is built (and may set LoginButtonText),
    // `awake` subscribes its handlers, `startUpload` and `LoadPlayerStateOnline` run
    // the cloud upload at start and the download 2 seconds later for a logged-in player.
    struct AccountHooks {
        std::function<void(engine::Object& panel, MainMenuController& menu)> build;
        std::function<void(MainMenuController& menu)> awake;
        std::function<void(MainMenuController& menu)> startUpload;
        std::function<void(MainMenuController& menu)> LoadPlayerStateOnline;
    };
    static AccountHooks& accountHooks();

    void awake() override;
    void start() override;

    void onStartGameClick();
    void onResumeClick();
    void onSettingsClick();
    void onHelpClick();
    void onInfoClick();
    void onTwitterClick();
    void onYoutubeClick();
    void onFacebookClick();
    void onQuitClick();
};

void buildMainMenuScene(engine::Engine& e);

} // namespace novel
