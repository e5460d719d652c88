/*
 * Builds the addresses, form fields and headers of the service requests and sends nothing itself.
 * Results depend only on the arguments and the constants of the struct, and numbers are written as
 * decimal text.
 */
#include "online/vellix_routes.h"

namespace novel {

std::string VellixRoutes::url(std::string_view base, std::string_view route)
{
    // Strips every trailing slash so that exactly one joins the parts: "host//" and "x" give
    // "host/x".
    while (!base.empty() && base.back() == '/')
        base.remove_suffix(1);
    std::string out(base);
    out += '/';
    out += route;
    return out;
}

std::string VellixRoutes::fetchRoute(int userId)
{
    // The id is not checked here; LoadPrefsToVellix asks only with one above 0.
    return std::string(kFetchPrefix) + std::to_string(userId) + "/" + std::to_string(kGameId);
}

engine::FormFields VellixRoutes::loginForm(const Vellix_Login& credentials, int userGroupId)
{
    return {{"username", credentials.username},
            {"password", credentials.password},
            {"user_group_id", std::to_string(userGroupId)}};
}

engine::FormFields VellixRoutes::registrationForm(const std::string& firstName, const std::string& lastName,
                                                  const std::string& email, const std::string& username,
                                                  const std::string& password, int newsletter, int userGroupId)
{
    // Any newsletter value other than 0 is sent as "1", so 2 does not reach the service as "2".
    return {{"first_name", firstName},
            {"last_name", lastName},
            {"email", email},
            {"username", username},
            {"password", password},
            {"newsletter", newsletter ? "1" : "0"},
            {"user_group_id", std::to_string(userGroupId)}};
}

engine::FormFields VellixRoutes::forgotPasswordForm(const std::string& email) { return {{"email", email}}; }

engine::FormFields VellixRoutes::saveKeyValueForm(int userId, int gameId, const std::string& key,
                                                  const std::string& value)
{
    return {{"user_id", std::to_string(userId)}, {"game_id", std::to_string(gameId)}, {"key", key}, {"value", value}};
}

std::vector<std::string> VellixRoutes::authorizationHeaders(const std::string& sessionToken)
{
    // An empty list, rather than a Bearer header with nothing after it.
    if (sessionToken.empty())
        return {};
    return {"Authorization: Bearer " + sessionToken};
}

} // namespace novel
