#pragma once
// Where the account service lives and the mail domain of the desktop automatic
// registration. Both come from the game settings file (Resources/game_settings.json,
// texts "serviceUrl" and "autoLoginMailDomain"); the command line's --service wins
// over the file.
#include <string>

namespace novel {

class OnlineSettings {
public:
    // The base address, e.g. "https://accounts.example.org"; empty when none is set.
    static const std::string& serviceUrl();
    static const std::string& autoLoginMailDomain();

    // --service: used instead of the file's address from now on.
    static void setServiceUrl(std::string url);
    // Forgets the override and what was read, so the next read goes to the file again
    // (after the content folder changed, and between tests).
    static void reset();
};

} // namespace novel
