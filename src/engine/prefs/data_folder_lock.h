#pragma once
// One game per data folder: two games writing one store would steer each other's
// play. The lock is an exclusive flock on "prefs.lock" beside the store, held while
// this object lives; the system drops it when the process ends, however it ends.
#include "engine/core/error.h"
#include "engine/core/result.h"

#include <filesystem>

namespace engine {

class DataFolderLock {
public:
    static constexpr const char* kLockFileName = "prefs.lock";

    // Takes the lock, creating the folder (0700) and the lock file when needed; fails
    // when another process holds it.
    static Result<DataFolderLock, Error> acquire(const std::filesystem::path& dataFolder);

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

private:
    explicit DataFolderLock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

} // namespace engine
