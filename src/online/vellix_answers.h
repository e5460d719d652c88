#pragma once
// Reading the service's answers.
#include "online/auth_state.h"
#include "online/vellix_profile.h"

#include <optional>
#include <string>
#include <string_view>

namespace novel {

struct LoginAnswer {
    // Nothing when the answer is not a JSON object.
    std::optional<Vellix_Profile> profile;
    // The session token beside the profile's members ("session_token"); empty when
    // the login failed or the token is not one header-safe word.
    std::string sessionToken;

    bool succeeded() const { return profile && profile->userid > 0; }
};

struct VellixAnswers {
    static constexpr std::string_view kSessionTokenMember = "session_token";

    static LoginAnswer readLogin(std::string_view text);
    // The whole text compared exactly: "true", "failed-email", "failed-username";
    // anything else is FAILED_UNKNOWN.
    static RegoResponse readRegistration(std::string_view text);
    // Exactly "true"; "true\n" is not.
    static bool readPasswordReset(std::string_view text);
};

} // namespace novel
