/*
 * Keeps the scroll position as a fraction and turns it into an offset of the content. Scrolling by
 * canvas units is divided by the overflow, clamped to 0..1, and applied to the content at once.
 */
#include "engine/ui/scroll_view.h"

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

float ScrollView::overflow() const
{
    auto* own = getComponent<RectTransform>();
    auto* inner = content ? content->getComponent<RectTransform>() : nullptr;
    if (!own || !inner)
        return 0;
    return std::max(0.f, inner->rect().height - own->rect().height);
}

void ScrollView::setVerticalNormalizedPosition(float value)
{
    m_position = clamp01(value);
    applyToContent();
    engine().markDirty();
}

void ScrollView::scrollBy(float units)
{
    float extra = overflow();
    // Content that fits has nothing to scroll, and would make the division below one by zero.
    if (extra <= 0)
        return;
    // Positive units go towards the top. With an overflow of 400, -100 takes 1 to 0.75, and the
    // content's y becomes -100.
    setVerticalNormalizedPosition(m_position + units / extra);
}

void ScrollView::scrollToShow(const Rect& target)
{
    auto* own = getComponent<RectTransform>();
    if (!own)
        return;
    const Rect view = own->worldRect();
    // Canvas y grows downwards; moving the content up shows what lies below.
    if (target.y < view.y)
        scrollBy(view.y - target.y);
    else if (target.y + target.height > view.y + view.height)
        scrollBy(std::max(view.y - target.y, view.y + view.height - (target.y + target.height)));
}

void ScrollView::applyToContent()
{
    // Content hangs from the top of the viewport; scrolling down moves it up.
    auto* inner = content ? content->getComponent<RectTransform>() : nullptr;
    if (!inner)
        return;
    inner->anchoredPosition.y = -(1 - m_position) * overflow();
}

// Applied again here because the overflow changes with the height of the content or viewport.
void ScrollView::lateUpdate() { applyToContent(); }

void ScrollView::describe(nlohmann::ordered_json& out) const { out["verticalNormalizedPosition"] = m_position; }

} // namespace engine
