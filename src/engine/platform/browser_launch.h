#pragma once
// Hands a web address to the player's browser: xdg-open on the desktop, a new tab in
// the browser build. The address has been checked already (Platform::openUrl).
#include <string>

namespace engine {

bool launchBrowser(const std::string& url);

} // namespace engine
