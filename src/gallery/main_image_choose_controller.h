#pragma once
// The gallery's route chooser: one card per route of the route table, each named after
// the route's chooser handler and opening its grid.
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
    void onBackClick();
};

void buildImageChooseScene(engine::Engine& e);

} // namespace novel
