/*
 * Picks a control's tint from its interactable state and its pressed and hovered flags, and marks
 * the screen dirty when a flag flips.
 */
#include "engine/ui/selectable.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas_group.h"

#include <nlohmann/json.hpp>

namespace engine {

bool Selectable::isInteractable() const
{
    return interactable && isActiveAndEnabled() && CanvasGroup::effectiveInteractable(object());
}

Color Selectable::stateTint() const
{
    // Disabled outranks pressed, and pressed outranks hovered. The flags are not cleared here, so
    // their tint returns once the control is interactable again.
    if (!isInteractable())
        return disabledColor;
    if (m_pressed)
        return pressedColor;
    if (m_hovered)
        return highlightedColor;
    return normalColor;
}

void Selectable::setHovered(bool value)
{
    if (m_hovered != value)
        engine().markDirty();
    m_hovered = value;
}

void Selectable::setPressed(bool value)
{
    if (m_pressed != value)
        engine().markDirty();
    m_pressed = value;
}

void Selectable::describe(nlohmann::ordered_json& out) const { out["interactable"] = isInteractable(); }

} // namespace engine
