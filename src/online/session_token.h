#pragma once
// The session token the service hands out with a successful login. It proves who
// sends a cloud save or fetch (as "Authorization: Bearer"), so it is kept like a
// password: in a file of its own in the data folder, readable by the player only
// (0600), never logged and never uploaded. Without a data folder (a store in
// memory) it lives in memory for the run. Logout deletes it.
#include <filesystem>
#include <string>
#include <string_view>

namespace novel {

class SessionToken {
public:
    static constexpr std::string_view kFileName = "session_token";

    // The stored token, "" when there is none.
    static std::string get();
    // Replaces the token; false when the file could not be written (it is then kept
    // in memory for the run).
    static bool store(const std::string& token);
    // Deletes the token and its file.
    static void clear();

    // The file the token lives in: kFileName next to the preference store, or empty.
    static std::filesystem::path file();
};

} // namespace novel
