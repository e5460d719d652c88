#pragma once
// One card per route character; each opens that route's story menu.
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
    void onSoreiClick() { openStory("Main_Sorei_Story"); }
    void onTomaruClick() { openStory("Main_Tomaru_Story"); }
    void onYoritoClick() { openStory("Main_Yorito_Story"); }
    void onNagimoriClick() { openStory("Main_Nagimori_Story"); }
    void onHiruneClick() { openStory("Main_Hirune_Story"); }
    void onMizuhaClick() { openStory("Main_Mizuha_Story"); }
    void onBackClick();
};

void buildCharacterChooseScene(engine::Engine& e);

} // namespace novel
