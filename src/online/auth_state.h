#pragma once
// Outcomes the account client reports to its listeners. The numbers are part of the
// record (they show in logs and tests), so they are fixed.
namespace novel {

enum class AuthState {
    NotAuthenticated = 0,
    IsAuthenticated = 1,
    IsBanned = 2, // known to the listeners; the service's answers never lead here
    NetworkError = 3,
    // The service answered but held the login back: too many attempts from this
    // address (429), or too busy to take it now (503). Nothing about the account changed.
    TooManyAttempts = 4,
    ServiceBusy = 5,
};

enum class RegoResponse {
    SUCCESS = 0,
    FAILED_EMAIL = 1,
    FAILED_USERNAME = 2,
    FAILED_UNKNOWN = 3,
};

} // namespace novel
