#pragma once
// An on/off switch; a tap flips it.
#include "engine/ui/selectable.h"

#include <functional>
#include <vector>

namespace engine {

class Toggle : public CloneableComponent<Toggle, Selectable> {
public:
    bool isOn() const { return m_isOn; }
    void setIsOn(bool value); // notifies when it changes
    void setIsOnWithoutNotify(bool value);
    void addListener(std::function<void(bool)> listener) { m_onValueChanged.push_back(std::move(listener)); }
    void onTap(Vec2) override { setIsOn(!m_isOn); }
    void describe(nlohmann::ordered_json& out) const override;

private:
    bool m_isOn = false;
    std::vector<std::function<void(bool)>> m_onValueChanged;
};

} // namespace engine
