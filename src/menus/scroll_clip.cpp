/*
 * Compares each item's world rectangle with the viewport's every frame and switches the item on or
 * off to match.
 */
#include "menus/scroll_clip.h"

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"

namespace novel {

void ScrollClip::clip()
{
    auto* own = getComponent<engine::RectTransform>();
    if (!own)
        return;
    engine::Rect view = own->worldRect();
    bool hiddenBelow = false;
    for (auto* item : items) {
        auto* rect = item->getComponent<engine::RectTransform>();
        if (!rect)
            continue;
        engine::Rect r = rect->worldRect();
        // Half a unit of slack on both edges keeps an item that only just touches the border from
        // being hidden by rounding.
        bool inside = r.y >= view.y - 0.5f && r.y + r.height <= view.y + view.height + 0.5f;
        if (item->activeSelf() != inside)
            item->setActive(inside);
        hiddenBelow = hiddenBelow || r.y + r.height > view.y + view.height + 0.5f;
    }
    if (moreBelow && moreBelow->activeSelf() != hiddenBelow)
        moreBelow->setActive(hiddenBelow);
}

} // namespace novel
