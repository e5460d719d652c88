#pragma once
// Files the service keeps hold accounts, password hashes and live reset links: they are
// made readable by the service's own user only (files 0600, folders 0700), whatever the
// umask of the process that starts it.
#include <filesystem>
#include <string_view>
#include <system_error>

namespace novel::server {

// Creates the folder and any missing parents, each one it creates with mode 0700;
// folders that already exist are left as they are, except `folder` itself when
// `ownFolder` (a folder the service alone uses, such as the outbox).
std::error_code makePrivateFolder(const std::filesystem::path& folder, bool ownFolder);

// Creates the file empty with mode 0600 when it is missing, or sets an existing one to
// 0600.
std::error_code makePrivateFile(const std::filesystem::path& file);

// Writes a new file (it must not exist yet) with mode 0600 and flushes it to the disk.
std::error_code writePrivateFile(const std::filesystem::path& file, std::string_view contents);

} // namespace novel::server
