#pragma once
// The Load screen of the main menu: the saves' pages, a load switching to play, back
// (its button, Escape, a controller's B) to the screen before.
#include "engine/core/component.h"

namespace engine {
class Engine;
}

namespace novel {

class SlotScreen;

class MainLoadController : public engine::Component {
public:
    void update() override;
    void onBackClick();

    SlotScreen* slotScreen = nullptr;
};

void buildLoadScene(engine::Engine& e);

} // namespace novel
