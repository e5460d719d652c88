#pragma once
// Keeps a world object at a fixed distance in from the main camera's top-right corner,
// following the view when the window changes shape (a decoration placed for a 16:9 view
// would leave a narrower one).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace novel {

class ViewCorner : public engine::Component {
public:
    // World units in from the right edge and down from the top edge; on a view taller
    // than wide, where the screen's title spans the top, further down, clear of it.
    engine::Vec2 inset {2.0f, 1.5f};
    engine::Vec2 tallInset {1.3f, 3.0f};

    void start() override { place(); }
    void lateUpdate() override { place(); }

private:
    void place();
};

} // namespace novel
