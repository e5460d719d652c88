/*
 * Creates folders and files with an exact owner-only mode and reports failures as error codes.
 * Each function passes the mode at creation, so the entry is never wider than that even for a
 * moment, and then sets it again to undo what the umask took away or an earlier owner-side change
 * left. The error is read from errno before the descriptor is closed, since close may overwrite
 * it.
 */
#include "private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace novel::server {

namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

} // namespace

std::error_code makePrivateFolder(const std::filesystem::path& folder, bool ownFolder)
{
    std::vector<std::filesystem::path> missing;
    std::error_code error;
    // Collects from the deepest folder upwards: for /srv/a/b with only /srv present the list is
    // /srv/a/b, /srv/a. A root is its own parent, so the check inside keeps the walk from going on
    // forever.
    for (std::filesystem::path at = folder; !at.empty() && !std::filesystem::exists(at, error); at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path())
            break;
    }
    // Runs backwards because a parent must exist before its child. EEXIST is accepted, as another
    // process may have made the folder since the walk.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
            return lastError();
        // mkdir's mode passes through the umask; this one does not.
        if (::chmod(it->c_str(), 0700) != 0)
            return lastError();
    }
    if (ownFolder && missing.empty() && ::chmod(folder.c_str(), 0700) != 0)
        return lastError();
    return {};
}

std::error_code makePrivateFile(const std::filesystem::path& file)
{
    // There is no O_TRUNC, so an existing file keeps its contents and only its mode changes.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return lastError();
    std::error_code result;
    if (::fchmod(fd, 0600) != 0)
        result = lastError();
    ::close(fd);
    return result;
}

std::error_code writePrivateFile(const std::filesystem::path& file, std::string_view contents)
{
    // O_EXCL makes the call fail when the name already exists, a symbolic link included.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return lastError();
    std::error_code result;
    if (::fchmod(fd, 0600) != 0)
        result = lastError();
    // A write may take only part of the data, so the loop goes on with the rest; an interrupted
    // call is simply repeated.
    while (!result && !contents.empty()) {
        ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            result = lastError();
        else
            contents.remove_prefix(static_cast<std::size_t>(written));
    }
    if (!result && ::fsync(fd) != 0)
        result = lastError();
    ::close(fd);
    return result;
}

} // namespace novel::server
