#pragma once
// Keeps a canvas picture covering the whole canvas, keeping its aspect; follows the
// canvas when the view changes shape.
#include "engine/core/component.h"

namespace novel {

class CoverImage : public engine::Component {
public:
    void start() override { fit(); }
    void lateUpdate() override { fit(); }

private:
    void fit();
};

} // namespace novel
