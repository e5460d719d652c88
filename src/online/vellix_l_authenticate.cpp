#include "online/vellix_l_authenticate.h"

#include "engine/core/debug_log.h"
#include "engine/platform/platform.h"
#include "online/online_settings.h"
#include "online/platform_group.h"
#include "online/session_token.h"
#include "online/vellix_answers.h"
#include "online/vellix_routes.h"
#include "online/vellix_service.h"

#include <nlohmann/json.hpp>

namespace novel {
namespace {

constexpr std::string_view kTag = "[Vellix_L_Authenticate]: ";
constexpr long kTooManyRequests = 429;
constexpr long kServiceUnavailable = 503;

void log(std::string_view text) { engine::DebugLog::log(std::string(kTag) + std::string(text)); }

} // namespace

void Vellix_L_Authenticate::start()
{
    PlatformGroup group = detectPlatformGroup(engine::Platform::operatingSystemDescription());
    user_group_id = group.user_group_id;
    is_steam = group.is_steam;
    steam_login_attempts = 0;
}

void Vellix_L_Authenticate::Login(const Vellix_Login& credentials)
{
    if (is_steam) {
        engine::DebugLog::log("[Vellix-L-Authenticate]: Steam auto login attempts: " +
                              std::to_string(steam_login_attempts));
        // Counted before the test: with a limit of 10 the tenth call is still sent, and the
        // eleventh returns without a request or an event. A successful login does not set the
        // counter back.
        ++steam_login_attempts;
        if (steam_login_attempts > kDesktopLoginLimit)
            return;
    }
    startRoutine(Post_Login(credentials));
}

void Vellix_L_Authenticate::Register(const std::string& first_name, const std::string& last_name,
                                     const std::string& email, const std::string& username, const std::string& password,
                                     int newsletter)
{
    startRoutine(Post_Registration(first_name, last_name, email, username, password, newsletter));
}

void Vellix_L_Authenticate::ForgotPassword(const std::string& email) { startRoutine(Post_ForgotPassword(email)); }

void Vellix_L_Authenticate::Logout(const std::string& sessionToken)
{
    // An empty token names no session that could be ended.
    if (!sessionToken.empty())
        startRoutine(Post_Logout(sessionToken));
}

// The token comes in by value, so the routine does not depend on what SessionToken holds while the
// request is under way.
engine::Task Vellix_L_Authenticate::Post_Logout(std::string sessionToken)
{
    auto request = VellixService::post(VellixRoutes::kLogout, engine::FormFields {},
                                       VellixRoutes::authorizationHeaders(sessionToken));
    co_await VellixService::answer(request);
    if (VellixService::failedOnNetwork(*request)) {
        log("Logout not confirmed by the service");
        engine::DebugLog::log(request->error());
        co_return;
    }
    log("Logout confirmed by the service");
}

engine::Task Vellix_L_Authenticate::Post_Login(Vellix_Login credentials)
{
    // The password is never written anywhere.
    engine::DebugLog::log("username: " + credentials.username);
    engine::DebugLog::log("user_group_id: " + std::to_string(user_group_id));
    auto request = VellixService::post(VellixRoutes::kLogin, VellixRoutes::loginForm(credentials, user_group_id));
    co_await VellixService::answer(request);

    if (VellixService::failedOnNetwork(*request)) {
        AuthState state = AuthState::NetworkError;
        if (request->status() == kTooManyRequests)
            state = AuthState::TooManyAttempts;
        else if (request->status() == kServiceUnavailable)
            state = AuthState::ServiceBusy;
        log(state == AuthState::NetworkError ? "Login Failed, Network error"
                                             : "Login Failed, held back by the service");
        engine::DebugLog::log(request->error());
        OnAuthenticated.invoke(profile.value_or(Vellix_Profile {}), credentials, state, is_steam);
        co_return;
    }

    LoginAnswer answer = VellixAnswers::readLogin(request->text());
    profile = answer.profile;
    if (answer.succeeded()) {
        SessionToken::store(answer.sessionToken);
        log("Login Succeded");
        OnAuthenticated.invoke(*profile, credentials, AuthState::IsAuthenticated, is_steam);
        co_return;
    }

    // Nobody is logged in after this; a token of an earlier login must not linger.
    SessionToken::clear();
    if (is_steam && !credentials.username.empty()) {
        const std::string& name = credentials.username;
        startRoutine(Post_Registration(name, name, name + "@" + OnlineSettings::autoLoginMailDomain(), name,
                                       credentials.password, 0));
    }
    log("Login Failed, user credential incorrect or malformed response");
    OnAuthenticated.invoke(Vellix_Profile {}, credentials, AuthState::NotAuthenticated, is_steam);
}

engine::Task Vellix_L_Authenticate::Post_Registration(std::string first_name, std::string last_name, std::string email,
                                                      std::string username, std::string password, int newsletter)
{
    auto request = VellixService::post(
        VellixRoutes::kRegister,
        VellixRoutes::registrationForm(first_name, last_name, email, username, password, newsletter, user_group_id));
    co_await VellixService::answer(request);

    if (VellixService::failedOnNetwork(*request)) {
        log("Login Failed, Network error");
        engine::DebugLog::log(request->error());
        OnAccountRegistrationNetworkError.invoke();
        co_return;
    }

    switch (VellixAnswers::readRegistration(request->text())) {
    case RegoResponse::SUCCESS:
        log("Registration succeded");
        // On the desktop path success raises no registration event; the outcome arrives through
        // OnAuthenticated instead. This Login() counts as a further attempt. The failure cases
        // below start nothing new, so they end the cycle.
        if (is_steam)
            Login(Vellix_Login {username, password});
        else
            OnAccountRegistration.invoke(RegoResponse::SUCCESS, false);
        break;
    case RegoResponse::FAILED_EMAIL:
        log("Registration failed email address exists.");
        OnAccountRegistration.invoke(RegoResponse::FAILED_EMAIL, false);
        break;
    case RegoResponse::FAILED_USERNAME:
        log("Registration username exists.");
        OnAccountRegistration.invoke(RegoResponse::FAILED_USERNAME, false);
        break;
    case RegoResponse::FAILED_UNKNOWN:
        log("Registration failed.");
        OnAccountRegistration.invoke(RegoResponse::FAILED_UNKNOWN, false);
        break;
    }
}

engine::Task Vellix_L_Authenticate::Post_ForgotPassword(std::string email)
{
    auto request = VellixService::post(VellixRoutes::kForgotPassword, VellixRoutes::forgotPasswordForm(email));
    co_await VellixService::answer(request);

    if (VellixService::failedOnNetwork(*request)) {
        log("Login Failed, Network error");
        engine::DebugLog::log(request->error());
        // Listeners get the same false for a network error as for a refused request; only the log
        // tells them apart.
        OnPasswordResetRequest.invoke(false);
        co_return;
    }
    bool success = VellixAnswers::readPasswordReset(request->text());
    log(success ? "Password retrieval succeded" : "Password retrieval failed, account not found.");
    OnPasswordResetRequest.invoke(success);
}

void Vellix_L_Authenticate::describe(nlohmann::ordered_json& out) const
{
    out["user_group_id"] = user_group_id;
    out["is_steam"] = is_steam;
    out["steam_login_attempts"] = steam_login_attempts;
    // Shows 0 both before the first login answer and after one that could not be read.
    out["userid"] = profile ? profile->userid : 0;
}

} // namespace novel
