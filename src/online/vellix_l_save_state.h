#pragma once
// Vellix_L_SaveState: the cloud copy of the progress flags. The upload sends each
// progress key the store holds as one request, all started at once; the download
// fetches every pair the service keeps for the player and this game and writes each
// into the store. Both need a logged-in player ("id" > 0) and send the session token.
// Failures are only logged. It lives on the persistent "GameController" object.
#include "engine/core/component.h"

#include <string>

namespace novel {

class Vellix_L_SaveState : public engine::Component {
public:
    static constexpr int kGameId = 13;

    // Start the routines on this component, so they outlive the screen that asked.
    void SavePrefs();
    void LoadPrefs();

    engine::Task SavePrefsToVellix();
    engine::Task LoadPrefsToVellix();
    engine::Task Post_KeyValue(int user_id, int game_id, std::string key, std::string value);
};

} // namespace novel
