#pragma once
// Where the account service lives and the mail domain of the desktop automatic
// registration. Both come from the game settings file (Resources/game_settings.json,
// texts "serviceUrl" and "autoLoginMailDomain"); the command line's --service wins
// over the file.
#include <string>
#include <string_view>

namespace novel {

class OnlineSettings {
public:
    // What the settings file names; empty texts for what it lacks.
    struct FileValues {
        std::string serviceUrl;
        std::string autoLoginMailDomain;
    };
    // Reads the settings file's text; one log line for each problem (not JSON, not an
    // object, a member that is not a text), and never an exception.
    static FileValues parse(std::string_view text);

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
