#pragma once
// Hides the items of a scroll view's content that do not lie wholly inside its
// viewport, so that nothing scrolled away is drawn over the screen or takes a tap.
// Sits on the scroll view's object, after the ScrollView component.
#include "engine/core/component.h"

#include <vector>

namespace novel {

class ScrollClip : public engine::Component {
public:
    std::vector<engine::Object*> items;
    engine::Object* moreBelow = nullptr; // shown while items below the viewport are hidden

    void start() override { clip(); }
    void lateUpdate() override { clip(); }

private:
    void clip();
};

} // namespace novel
