/*
 * Keeps an on/off state and stores a change before running the listeners, so they read the new
 * value.
 */
#include "engine/ui/toggle.h"

#include "engine/core/engine.h"

#include <nlohmann/json.hpp>

namespace engine {

void Toggle::setIsOn(bool value)
{
    if (value == m_isOn)
        return;
    setIsOnWithoutNotify(value);
    // The copy keeps the loop valid if a listener adds another.
    auto listeners = m_onValueChanged;
    for (auto& l : listeners)
        l(value);
}

void Toggle::setIsOnWithoutNotify(bool value)
{
    m_isOn = value;
    if (Engine::currentOrNull())
        Engine::current().markDirty();
}

void Toggle::describe(nlohmann::ordered_json& out) const
{
    Selectable::describe(out);
    out["isOn"] = m_isOn;
}

} // namespace engine
