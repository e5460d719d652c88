// The game's settings file: its name, the account service address, the mail domain of
// the desktop automatic registration and the four outside links of the main menu.
// Nothing secret belongs here: the file ships with the game.
#pragma once

#include <string>

namespace novel::content {

struct GameSettings {
    std::string gameName = "Lanterns of Umikaze";
    // The demo game has no account service of its own and no pages outside it: the
    // account panel then says accounts are not set up (--service names one), and the
    // main menu hides the four link buttons. A real release fills these in.
    std::string serviceUrl;
    std::string autoLoginMailDomain = "players.example.invalid";
    std::string facebookLink;
    std::string youtubeLink;
    std::string twitterLink;
    std::string infoLink;
};

// Pretty-printed JSON with keys in a fixed order.
std::string writeGameSettings(const GameSettings& settings);

} // namespace novel::content
