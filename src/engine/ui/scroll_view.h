#pragma once
// A viewport over taller content. verticalNormalizedPosition is 1 at the top and 0 at
// the bottom; the wheel and dragging move it.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Object;

class ScrollView : public CloneableComponent<ScrollView> {
public:
    Object* content = nullptr; // its RectTransform height is the content height
    float scrollSensitivity = 60;

    float verticalNormalizedPosition() const { return m_position; }
    void setVerticalNormalizedPosition(float value);
    // Content height beyond the viewport, in canvas units (0 when it fits).
    float overflow() const;
    void scrollBy(float canvasUnits);
    // Scrolls as little as it takes to bring `worldRect` (of something in the content)
    // inside the viewport; its top wins when it is taller than the viewport.
    void scrollToShow(const Rect& worldRect);
    void lateUpdate() override;
    void describe(nlohmann::ordered_json& out) const override;

private:
    void applyToContent();
    float m_position = 1;
};

} // namespace engine
