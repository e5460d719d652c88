#pragma once
// An absolute URL taken apart by the platform's own parser (libcurl's on the desktop,
// the browser's in the web build), so that the address policy judges what the
// transfer will really reach.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct UrlParts {
    std::string scheme; // as written; the policy lowers it
    std::string host;
    std::string port; // empty when the URL names none
    bool hasCredentials = false;
};

// Nothing when `url` is not a valid absolute URL; `error` says so when no parser is there.
std::optional<UrlParts> parseAbsoluteUrl(std::string_view url, std::string& error);

} // namespace engine
