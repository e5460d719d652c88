#include "menus/scroll_clip.h"

#include "engine/core/engine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"

namespace novel {

void ScrollClip::followFocus()
{
    const engine::Selectable* focus = engine().ui().keyFocus();
    // Only a move of the focus scrolls: the wheel and dragging stay the reader's own.
    if (focus == m_followed)
        return;
    m_followed = focus;
    auto* view = getComponent<engine::ScrollView>();
    if (!focus || !view)
        return;
    for (auto* item : items) {
        const engine::Object* o = &focus->object();
        while (o && o != item)
            o = o->parent();
        auto* rect = o ? item->getComponent<engine::RectTransform>() : nullptr;
        if (!rect)
            continue;
        engine::Rect r = rect->worldRect();
        // The row before and the row after (with the gap between rows) come into view with it.
        const float row = 1.25f * r.height;
        view->scrollToShow({r.x, r.y - row, r.width, r.height + 2 * row});
        view->scrollToShow(r);
        return;
    }
    // Focus outside the list (the back button at the wrap, or what lies below it): the
    // list turns to the end the focus will enter it from.
    auto* own = getComponent<engine::RectTransform>();
    auto* focusRect = focus->getComponent<engine::RectTransform>();
    if (!own || !focusRect)
        return;
    const engine::Rect box = own->worldRect(), at = focusRect->worldRect();
    if (at.y + at.height <= box.y)
        view->setVerticalNormalizedPosition(1);
    else if (at.y >= box.y + box.height)
        view->setVerticalNormalizedPosition(0);
}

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
