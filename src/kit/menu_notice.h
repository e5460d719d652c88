#pragma once
// MenuNotice: what a screen that falls back to the main menu has to tell the player
// there (the story that cannot be read, saved progress kept aside). The main menu shows
// the oldest one in its message box when it starts, and the next ones at the next starts.
#include <optional>
#include <string>

namespace novel {

struct MenuNotice {
    std::string title;
    std::string text;

    // A notice already waiting with the same text is not added again.
    static void post(std::string title, std::string text);
    static std::optional<MenuNotice> take();
    static void clear();
};

} // namespace novel
