#pragma once
// The main menu: sends a player without a full name to the name screen, sets the menu
// music volume, starts the cloud synchronisation of a logged-in player, and leads to
// route selection, play, settings, help, the outside links and quitting. It carries
// the shared message box and the account panel's container ("AccountPanel").
#include "kit/account_panel_host.h"

#include <string>

namespace engine {
class Engine;
class Label;
} // namespace engine

namespace novel {

class MainMenuController : public AccountPanelHost {
public:
    std::string menuSettingsScene;
    std::string menuHelpScene;
    std::string menuSeasonScene;
    std::string facebookLink, youtubeLink, twitterLink, infoLink;
    std::string goBackSceneName;

    engine::Object* gameControllerObject = nullptr;
    engine::Object* musicControllerObject = nullptr;

    void awake() override;
    void start() override;

    void onStartGameClick();
    void onResumeClick();
    void onLoadClick();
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
