#pragma once
// Asks for the player's first and last name and stores them; both parts are needed.
#include "kit/message_box_screen.h"

#include <string>

namespace engine {
class Engine;
class InputField;
} // namespace engine

namespace novel {

class MainPlayerNameController : public MessageBoxScreen {
public:
    engine::InputField* firstName = nullptr;
    engine::InputField* lastName = nullptr;
    std::string mainMenuScene;
    std::string goBackSceneName;
    engine::Object* musicControllerObject = nullptr;

    void start() override;
    void update() override;

    void savePlayerName();
    void onBackClick();

private:
    // Shows the warning and answers false when a part is empty; else stores both.
    bool storeName();
};

void buildPlayerNameScene(engine::Engine& e);

} // namespace novel
