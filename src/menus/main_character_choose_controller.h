#pragma once
// One card per route of the route table, named after the route's chooser handler; each
// opens that route's story menu.
#include "engine/core/component.h"

#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace novel {

class MainCharacterChooseController : public engine::Component {
public:
    std::string goBackSceneName;

    void update() override;

    // Pushes goBackSceneName and opens `storyScene` (the route's "Main_<C>_Story").
    void openStory(std::string_view storyScene);
    void onBackClick();
};

void buildCharacterChooseScene(engine::Engine& e);

} // namespace novel
