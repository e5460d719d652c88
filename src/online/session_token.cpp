/*
 * Keeps one token both in memory and in a file beside the preference store. get(), store() and
 * clear() each work out the path anew and pass it to cacheFor(), which drops the cached token when
 * the path has changed, so a token is not handed out for another store. With an empty path the
 * cache alone holds the token.
 */
#include "online/session_token.h"

#include "engine/core/debug_log.h"
#include "engine/prefs/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace novel {
namespace {

// What was read or written last, for the file it belongs to.
struct Cache {
    std::filesystem::path file;
    // Nothing means "not read yet"; an empty text means "known to have no token", which spares
    // get() another read.
    std::optional<std::string> token;
};

Cache& cache()
{
    static Cache c;
    return c;
}

Cache& cacheFor(const std::filesystem::path& file)
{
    Cache& c = cache();
    if (c.file != file)
        c = Cache {file, std::nullopt};
    return c;
}

std::string readToken(const std::filesystem::path& file)
{
    // O_NOFOLLOW makes the open fail on a symbolic link; a failed open reads as no token.
    int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string token;
    char buffer[256];
    ssize_t n = 0;
    // With full reads of 256 bytes the loop keeps 16 of them, 4096 bytes, so a huge file is not
    // taken in whole.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && token.size() < 4096)
        token.append(buffer, std::size_t(n));
    ::close(fd);
    while (!token.empty() && (token.back() == '\n' || token.back() == '\r'))
        token.pop_back();
    return token;
}

// Written beside the file and renamed over it, so a crash leaves the old token or
// the new one, and the file is never readable by others, not even for a moment.
bool writeToken(const std::filesystem::path& file, const std::string& token)
{
    std::filesystem::path temporary = file;
    temporary += ".new";
    ::unlink(temporary.c_str());
    // O_EXCL insists on creating the file, which is why a leftover from an interrupted run is
    // unlinked first.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, 0600) == 0;
    std::size_t written = 0;
    while (ok && written < token.size()) {
        ssize_t n = ::write(fd, token.data() + written, token.size() - written);
        if (n <= 0)
            ok = false;
        else
            written += std::size_t(n);
    }
    // Synced before the rename, so the final name does not come to point at data still unwritten.
    ok = ok && ::fsync(fd) == 0;
    // close() stands on the left of && so that it runs even after an earlier step failed.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), file.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

} // namespace

std::filesystem::path SessionToken::file()
{
    const std::filesystem::path& store = engine::Prefs::storeFile();
    if (store.empty())
        return {};
    return store.parent_path() / kFileName;
}

std::string SessionToken::get()
{
    std::filesystem::path path = file();
    Cache& c = cacheFor(path);
    if (!c.token)
        c.token = path.empty() ? std::string() : readToken(path);
    return *c.token;
}

bool SessionToken::store(const std::string& token)
{
    std::filesystem::path path = file();
    Cache& c = cacheFor(path);
    // Cached before the write, so get() returns the new token even if the file cannot be written.
    c.token = token;
    if (path.empty())
        return true;
    if (!writeToken(path, token)) {
        engine::DebugLog::log("[SessionToken]: Could not write " + path.string() + " (" + std::strerror(errno) +
                              "); the login holds for this run only");
        return false;
    }
    return true;
}

void SessionToken::clear()
{
    std::filesystem::path path = file();
    Cache& c = cacheFor(path);
    c.token = std::string();
    if (!path.empty())
        ::unlink(path.c_str());
}

} // namespace novel
