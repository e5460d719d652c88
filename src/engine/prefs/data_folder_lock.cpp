/*
 * Holds an exclusive flock through a move-only owner of the file descriptor; closing the
 * descriptor releases the lock. acquire() reports an error only when the lock is held elsewhere.
 * If the file cannot be opened or locked for another reason, it succeeds with descriptor -1, which
 * holds no lock.
 */
#include "engine/prefs/data_folder_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace engine {

Result<DataFolderLock, Error> DataFolderLock::acquire(const std::filesystem::path& dataFolder)
{
    std::error_code ec;
    if (!std::filesystem::exists(dataFolder, ec)) {
        // create_directories takes no mode, so it makes just the parents, and mkdir creates the
        // last folder as 0700 from the start.
        if (dataFolder.has_parent_path())
            std::filesystem::create_directories(dataFolder.parent_path(), ec);
        ::mkdir(dataFolder.c_str(), 0700);
    }
    auto file = dataFolder / kLockFileName;
    // O_CLOEXEC matters because a flock lasts until every copy of its descriptor is closed,
    // including one inherited by a started program.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // flock also works on a read-only descriptor, so an existing lock file without write
    // permission still serves.
    if (fd < 0)
        fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // A folder where no lock file can be made (read-only, not a folder) cannot hold a
    // store that two games write either: the store reports what is wrong with it.
    if (fd < 0)
        return DataFolderLock(-1);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close() may change errno.
        int cause = errno;
        ::close(fd);
        if (cause != EWOULDBLOCK)
            return DataFolderLock(-1);
        return fail(Error {"another game is already running with the data folder " + dataFolder.string() +
                               "; close it first, or pass another --data folder",
                           ""});
    }
    return DataFolderLock(fd);
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        // Leaves -1 behind, so the other object's destructor does not close the descriptor now
        // held here.
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

DataFolderLock::~DataFolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace engine
