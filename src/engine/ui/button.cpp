#include "engine/ui/button.h"

namespace engine {

void Button::click()
{
    // A listener may remove listeners or destroy this button: call a copy.
    auto listeners = m_onClick;
    for (auto& listener : listeners)
        listener();
}

} // namespace engine
