#pragma once
// The process-wide back stack of the menu screens, and the back handling every menu
// screen's back control and Escape key share. Main thread only.
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace novel {

class MenuBackButton {
public:
    // Pushes `scene` unless it already is on top.
    static void addLastScene(std::string_view scene);
    // Takes the top entry off and returns it; "Main_Menu" when the stack is empty.
    static std::string goBackToScene();

    static const std::vector<std::string>& scenes() { return _menuScenes; }
    // Forgets every entry, as a new start of the application would (tests).
    static void reset() { _menuScenes.clear(); }

private:
    static inline std::vector<std::string> _menuScenes;
};

// The standard back handling: pops entries until one names another scene than the one
// shown, and switches there (an empty name leaves the screen as it is).
void goBack(engine::Engine& engine);

} // namespace novel
