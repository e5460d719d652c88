#pragma once
// Scales a world picture so that it covers the main camera's whole view, keeping its
// aspect; follows the view when the window changes size.
#include "engine/core/component.h"

namespace novel {

class CoverView : public engine::Component {
public:
    // Above 0, the picture is made at most this many times larger than the size that
    // shows it whole, so that a picture carrying words (the game's name) keeps them in
    // view on any shape; the view's edges then show the background.
    float maxZoom = 0;

    void start() override { fit(); }
    void lateUpdate() override { fit(); }

private:
    void fit();
};

} // namespace novel
