#pragma once
// Hides the items of a scroll view's content that do not lie wholly inside its
// viewport, so that nothing scrolled away is drawn over the screen or takes a tap.
// Sits on the scroll view's object, after the ScrollView component. When the keyboard
// or controller focus moves to an item, the view scrolls to show it and the rows on
// either side, so the next press finds the next item in view.
#include "engine/core/component.h"

#include <vector>

namespace engine {
class Selectable;
}

namespace novel {

class ScrollClip : public engine::Component {
public:
    std::vector<engine::Object*> items;
    engine::Object* moreBelow = nullptr; // shown while items below the viewport are hidden

    void start() override { clip(); }
    void lateUpdate() override
    {
        followFocus();
        clip();
    }

private:
    void followFocus();
    void clip();
    const engine::Selectable* m_followed = nullptr; // the focus last scrolled to
};

} // namespace novel
