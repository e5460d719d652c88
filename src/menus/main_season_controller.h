#pragma once
// The route-selection hub: starts the common prologue, or opens the character screen
// or the image gallery.
#include "engine/core/component.h"

#include <string>

namespace engine {
class Engine;
}

namespace novel {

class MainSeasonController : public engine::Component {
public:
    std::string selectCharacterScene;
    std::string imageGalleryScene;
    std::string goBackSceneName;
    engine::Object* gameControllerObject = nullptr;

    void start() override;
    void update() override;

    void onStartGameClick();
    void onCharacterClick();
    void onImagesClick();
    void onBackClick();
};

void buildSeasonScene(engine::Engine& e);

} // namespace novel
