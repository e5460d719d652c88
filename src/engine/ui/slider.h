#pragma once
// A value between a minimum and a maximum, set by tapping or dragging along it.
#include "engine/ui/selectable.h"

#include <functional>
#include <vector>

namespace engine {

class Slider : public CloneableComponent<Slider, Selectable> {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;

    float value() const { return m_value; }
    void setValue(float value); // clamped; notifies when it changes
    void setValueWithoutNotify(float value);
    float normalizedValue() const;
    void addListener(std::function<void(float)> listener) { m_onValueChanged.push_back(std::move(listener)); }

    void onPointerDown(Vec2 p) override { setFromPoint(p); }
    void onPointerDrag(Vec2 p) override { setFromPoint(p); }
    void describe(nlohmann::ordered_json& out) const override;

private:
    float clampValue(float v) const;
    void setFromPoint(Vec2 canvasPoint);
    float m_value = 0;
    std::vector<std::function<void(float)>> m_onValueChanged;
};

} // namespace engine
