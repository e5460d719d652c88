#include "kit/menu_back_button.h"

#include "engine/core/engine.h"

namespace novel {

void MenuBackButton::addLastScene(std::string_view scene)
{
    if (!_menuScenes.empty() && _menuScenes.back() == scene)
        return;
    _menuScenes.emplace_back(scene);
}

std::string MenuBackButton::goBackToScene()
{
    if (_menuScenes.empty())
        return "Main_Menu";
    std::string top = std::move(_menuScenes.back());
    _menuScenes.pop_back();
    return top;
}

void goBack(engine::Engine& engine)
{
    // Entries naming this very screen are skipped. The loop ends at the latest with the
    // "Main_Menu" of an empty stack; only that screen itself (which has no back handling)
    // could meet it again, and then nothing happens.
    std::string name;
    for (;;) {
        bool wasEmpty = MenuBackButton::scenes().empty();
        name = MenuBackButton::goBackToScene();
        if (name != engine.sceneName())
            break;
        if (wasEmpty)
            return;
    }
    if (!name.empty())
        engine.loadScene(name);
}

} // namespace novel
