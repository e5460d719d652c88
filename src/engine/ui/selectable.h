#pragma once
// Base of every control that takes taps: button, toggle, slider, input field.
// The event system keeps its hover and pressed state for the window's looks.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Selectable : public Component {
public:
    bool interactable = true;
    // Whether Tab and the arrows stop here (not on a screen-wide tap area).
    bool keyboardFocusable = true;
    // Tints of the target graphic (the Image on the same object) by state.
    Color normalColor = Color::white();
    Color highlightedColor = Color::rgb(235, 235, 235);
    Color pressedColor = Color::rgb(200, 200, 200);
    Color disabledColor = Color::rgb(200, 200, 200, 0.5f);

    bool hovered() const { return m_hovered; }
    bool pressed() const { return m_pressed; }
    // The tint for the current state; interactable includes every canvas group above.
    Color stateTint() const;
    bool isInteractable() const;

    bool takesTaps() const override { return true; }

    // Called by the event system.
    virtual void onPointerDown(Vec2 canvasPoint) {}
    virtual void onPointerDrag(Vec2 canvasPoint) {}
    virtual void onTap(Vec2 canvasPoint) {}
    void setHovered(bool value);
    void setPressed(bool value);

    void describe(nlohmann::ordered_json& out) const override;

private:
    bool m_hovered = false;
    bool m_pressed = false;
};

} // namespace engine
