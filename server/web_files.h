#pragma once
// The browser build's files (novel-server --web DIR), served beside the account API so
// that the game and the service share one origin. Only regular files inside the folder:
// no name part starting with a dot (the build's work folder), no "..", nothing a link
// leads out of the folder to. GET and HEAD, one byte range ("Range: bytes=A-B"), as the
// page reads the picture bundle in pieces.
#include "account_service.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace novel::server {

// The answer for `target` (the request's path, without a query) from `folder`: the
// file, 206 with its range, 404 for anything not served, 416 for a range outside it.
Reply webFile(const std::filesystem::path& folder, std::string_view target, std::string_view range);

} // namespace novel::server
