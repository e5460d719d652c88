#pragma once
// The gallery's route chooser: one card per route character, each opening its grid.
#include "engine/core/component.h"

#include <string_view>

namespace engine {
class Engine;
}

namespace novel {

class MainImageChooseController : public engine::Component {
public:
    void update() override;

    // Pushes the chooser and opens `gridScene`.
    void openGrid(std::string_view gridScene);
    void onSoreiClick() { openGrid("Main_Sorei_Image"); }
    void onTomaruClick() { openGrid("Main_Tomaru_Image"); }
    void onYoritoClick() { openGrid("Main_Yorito_Image"); }
    void onNagimoriClick() { openGrid("Main_Nagimori_Image"); }
    void onHiruneClick() { openGrid("Main_Hirune_Image"); }
    void onMizuhaClick() { openGrid("Main_Mizuha_Image"); }
    void onBackClick();
};

void buildImageChooseScene(engine::Engine& e);

} // namespace novel
