#pragma once
// Scales a world picture so that it covers the main camera's whole view, keeping its
// aspect; follows the view when the window changes size.
#include "engine/core/component.h"

namespace novel {

class CoverView : public engine::Component {
public:
    void start() override { fit(); }
    void lateUpdate() override { fit(); }

private:
    void fit();
};

} // namespace novel
