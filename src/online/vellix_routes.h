#pragma once
// The requests the game sends to the account and cloud-save service: addresses and
// form fields, field by field in the order the service reads them.
#include "engine/net/http.h"
#include "online/vellix_login.h"

#include <string>
#include <string_view>

namespace novel {

struct VellixRoutes {
    static constexpr std::string_view kLogin = "?/ApiUsers/authenticate";
    static constexpr std::string_view kRegister = "?/ApiUsers/register";
    static constexpr std::string_view kForgotPassword = "?/ApiUsers/forgotPassword";
    static constexpr std::string_view kSaveKeyValue = "?/ApiUsers/saveKeyValue";
    static constexpr std::string_view kFetchPrefix = "?/ApiUsers/getGameDataByGame/";
    // Ends the session of the token it is sent with.
    static constexpr std::string_view kLogout = "?/ApiUsers/logout";
    // This game's id on the service.
    static constexpr int kGameId = 13;

    // The base address (scheme and host; a trailing "/" is dropped), "/", the route.
    static std::string url(std::string_view base, std::string_view route);
    // "?/ApiUsers/getGameDataByGame/<userId>/13"
    static std::string fetchRoute(int userId);

    static engine::FormFields loginForm(const Vellix_Login& credentials, int userGroupId);
    static engine::FormFields registrationForm(const std::string& firstName, const std::string& lastName,
                                               const std::string& email, const std::string& username,
                                               const std::string& password, int newsletter, int userGroupId);
    static engine::FormFields forgotPasswordForm(const std::string& email);
    static engine::FormFields saveKeyValueForm(int userId, int gameId, const std::string& key,
                                               const std::string& value);

    // The header that proves who sends a save or fetch; none without a token.
    static std::vector<std::string> authorizationHeaders(const std::string& sessionToken);
};

} // namespace novel
