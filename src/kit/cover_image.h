#pragma once
// Keeps a canvas picture covering the whole canvas, keeping its aspect; follows the
// canvas when the view changes shape. Artwork whose words are part of the picture (a
// title card) can ask to be shown whole in an upright view, where covering would cut
// its sides, and so its words, away.
#include "engine/core/component.h"

namespace novel {

class CoverImage : public engine::Component {
public:
    void start() override { fit(); }
    void lateUpdate() override { fit(); }

    bool wholeWhenUpright = false;

private:
    void fit();
};

} // namespace novel
