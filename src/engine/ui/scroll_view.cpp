/*
 * Keeps a normalized scroll position and derives the content's vertical offset from it. Each
 * lateUpdate() writes the offset again, so it follows changes in content or viewport height while
 * the position stays put.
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
    if (extra <= 0)
        return;
    // Positive units move towards the top: 50 units with an overflow of 200 add 0.25. The check
    // above keeps this from dividing by zero.
    setVerticalNormalizedPosition(m_position + units / extra);
}

void ScrollView::applyToContent()
{
    // Content hangs from the top of the viewport; scrolling down moves it up.
    auto* inner = content ? content->getComponent<RectTransform>() : nullptr;
    if (!inner)
        return;
    inner->anchoredPosition.y = -(1 - m_position) * overflow();
}

void ScrollView::lateUpdate() { applyToContent(); }

void ScrollView::describe(nlohmann::ordered_json& out) const { out["verticalNormalizedPosition"] = m_position; }

} // namespace engine
