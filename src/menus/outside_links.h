#pragma once
// The four outside pages of the main menu, from the game settings file
// (Resources/game_settings.json, object "links"). A missing or empty address hides
// its button.
#include <string>
#include <string_view>

namespace novel {

struct OutsideLinks {
    std::string facebookLink;
    std::string youtubeLink;
    std::string twitterLink;
    std::string infoLink;

    // Read from the content folder's settings file; all empty (and one log line) when
    // the file is missing or is not JSON.
    static OutsideLinks load();
    // The links of a settings file's text; all empty (and one log line) when it is not
    // a JSON object.
    static OutsideLinks parse(std::string_view text);
};

} // namespace novel
