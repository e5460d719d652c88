#pragma once
// The help screens: static pages with a back control. MainHelpController also goes
// back while Escape is held; Main_HelpController (the story page) only by its button.
#include "engine/core/component.h"

#include <string>

namespace engine {
class Engine;
}

namespace novel {

class MainHelpController : public engine::Component {
public:
    void update() override;
    void onBackClick();
    void onStoryHelpClick();
};

class Main_HelpController : public engine::Component {
public:
    void onBackClick();
};

void buildHelpScene(engine::Engine& e);
void buildStoryHelpScene(engine::Engine& e);

} // namespace novel
