#pragma once
// Vellix_L_SaveState: the cloud copy of the progress flags. The upload sends each
// progress key the store holds as one request, all started at once; the download
// fetches every pair the service keeps for the player and this game and writes each
// into the store. Both need a logged-in player ("id" > 0) and send the session token.
// Failures are only logged, except a refused session (401): the service no longer
// knows the token (it expired, or a password reset or a logout elsewhere ended it), so
// the player is logged out here too and the main menu says so. It lives on the
// persistent "GameController" object.
#include "engine/core/component.h"
#include "engine/net/http_request.h"
#include "online/multicast_event.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace novel {

// Raised once when the service refused the session and the player was logged out.
using EventSessionEnded = MulticastEvent<>;

class Vellix_L_SaveState : public engine::Component {
public:
    static constexpr int kGameId = 13;
    static constexpr std::string_view kSessionEndedMessage = "Your session has ended, please log in again.";

    EventSessionEnded OnSessionEnded;

    // Start the routines on this component, so they outlive the screen that asked.
    void SavePrefs();
    void LoadPrefs();

    engine::Task SavePrefsToVellix();
    engine::Task LoadPrefsToVellix();
    engine::Task Post_KeyValue(int user_id, int game_id, std::string key, std::string value);

    // The service refused `token`: when it is still this device's token, logs the
    // player out ("id" 0, "username" "", the token deleted) and leaves the notice for
    // the main menu. Answers to requests sent with an older token change nothing.
    void EndSession(const std::string& token);
    // Whether a session ended that the main menu has not told yet; telling clears it.
    bool takeSessionEndedNotice();

    // The keys whose upload the service has not answered yet, in the order they went.
    std::vector<std::string> unansweredUploads() const;
    // At quit, once the uploads had their moment: one log line naming those the service
    // did not answer in time. The upload at the next start sends every key again.
    void logDroppedUploads() const;

private:
    bool m_sessionEndedNotice = false;
    // Uploads sent and not answered, oldest first.
    std::vector<std::pair<std::string, engine::HttpRequestRef>> m_uploading;
};

} // namespace novel
