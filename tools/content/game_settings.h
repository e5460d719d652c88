// The game's settings file: its name, the account service address, the mail domain of
// the desktop automatic registration and the four outside links of the main menu.
// Nothing secret belongs here: the file ships with the game.
#pragma once

#include <string>

namespace novel::content {

struct GameSettings {
    std::string gameName = "Lanterns of Umikaze";
    std::string serviceUrl = "https://accounts.example.invalid/";
    std::string autoLoginMailDomain = "players.example.invalid";
    std::string facebookLink = "https://example.invalid/lanterns/community";
    std::string youtubeLink = "https://example.invalid/lanterns/videos";
    std::string twitterLink = "https://example.invalid/lanterns/news";
    std::string infoLink = "https://example.invalid/lanterns/";
};

// Pretty-printed JSON with keys in a fixed order.
std::string writeGameSettings(const GameSettings& settings);

} // namespace novel::content
