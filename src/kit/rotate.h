#pragma once
// Spins its object about the vertical axis at 100 degrees per second.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace novel {

class Rotate : public engine::Component {
public:
    engine::Vec3 angle; // degrees

    void start() override;
    void update() override;
};

} // namespace novel
