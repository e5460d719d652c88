#pragma once
// Random secrets handed to players (session and reset tokens): 256 random bits shown
// as 64 lower-case hex digits. The service keeps only a BLAKE2b digest of a
// token, so a copy of the database does not let anyone act as a player.
#include <optional>
#include <string>
#include <string_view>

namespace novel::server {

// A fresh token from the system's random source. Requires sodium_init().
std::string newSecretToken();

// The stored digest of a token (64 hex digits); nullopt when the text is not shaped
// like a token, so garbage never reaches the database.
std::optional<std::string> digestSecretToken(std::string_view token);

// The token of an "Authorization: Bearer <token>" header value, or nullopt.
std::optional<std::string_view> bearerToken(std::string_view authorization);

} // namespace novel::server
