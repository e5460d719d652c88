#pragma once
// A control that calls its listeners when tapped.
#include "engine/ui/selectable.h"

#include <functional>
#include <vector>

namespace engine {

class Button : public CloneableComponent<Button, Selectable> {
public:
    void addListener(std::function<void()> listener) { m_onClick.push_back(std::move(listener)); }
    void removeAllListeners() { m_onClick.clear(); }
    // What a tap does: every listener, in the order they were added.
    void click();
    void onTap(Vec2) override { click(); }

private:
    std::vector<std::function<void()>> m_onClick;
};

} // namespace engine
