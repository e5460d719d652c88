/*
 * Keeps a clamped number and maps pointer positions onto it. Pointer input runs through
 * setFromPoint() into setValue(), which notifies listeners of a real change.
 */
#include "engine/ui/slider.h"

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

float Slider::clampValue(float v) const
{
    // The bounds may be given in reverse, but std::clamp needs the lower one first. NaN would pass
    // through the clamp, so it is replaced beforehand.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v))
        v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v)
{
    v = clampValue(v);
    if (v == m_value)
        return;
    m_value = v;
    if (Engine::currentOrNull())
        Engine::current().markDirty();
    // Looping over a copy lets a listener add another without invalidating the iteration.
    auto listeners = m_onValueChanged;
    for (auto& l : listeners)
        l(v);
}

void Slider::setValueWithoutNotify(float v)
{
    m_value = clampValue(v);
    if (Engine::currentOrNull())
        Engine::current().markDirty();
}

float Slider::normalizedValue() const
{
    return maxValue == minValue ? 0.f : (m_value - minValue) / (maxValue - minValue);
}

void Slider::setFromPoint(Vec2 p)
{
    auto* rt = getComponent<RectTransform>();
    if (!rt)
        return;
    Rect r = rt->worldRect();
    // A tap at x 150 on a slider 200 wide starting at 100 gives 0.25.
    float t = r.width > 0 ? clamp01((p.x - r.x) / r.width) : 0.f;
    setValue(lerp(minValue, maxValue, t));
}

void Slider::describe(nlohmann::ordered_json& out) const
{
    Selectable::describe(out);
    out["value"] = m_value;
}

} // namespace engine
