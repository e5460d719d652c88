#include "engine/assets/resources.h"

#include "engine/assets/file_layer.h"
#include "engine/core/debug_log.h"

#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <system_error>

namespace engine {

namespace {
std::filesystem::path& root()
{
    static std::filesystem::path value = "content";
    return value;
}

struct ResourceMount {
    std::filesystem::path folder;
    std::string point;
    bool onDisk = false; // a folder, not an archive
};

std::optional<ResourceMount>& resourceMount()
{
    static std::optional<ResourceMount> value;
    return value;
}

// The virtual folder of the current resource folder; mounted on first use and again
// after the content root moved. A folder that cannot be mounted yet is tried again on
// the next lookup.
std::optional<std::string> resourcePoint()
{
    auto& current = resourceMount();
    std::filesystem::path folder = Resources::resourcesFolder();
    if (current && current->folder == folder)
        return current->point;
    if (current) {
        FileLayer::unmount(current->folder);
        current.reset();
    }
    auto mounted = FileLayer::mount(folder);
    if (!mounted)
        return std::nullopt;
    std::error_code error;
    current = ResourceMount {folder, *mounted, std::filesystem::is_directory(folder, error)};
    return current->point;
}

// A regular file's stamp from the file system itself: one system call, where the file
// layer takes two and its own bookkeeping; music and sounds ask at every change.
std::optional<FileLayer::Stamp> stampOnDisk(const std::filesystem::path& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0)
        return std::nullopt;
    return FileLayer::Stamp {std::uint64_t(info.st_size), std::int64_t(info.st_mtime)};
}

bool isSafeResourcePath(std::string_view path)
{
    // Resource paths are names inside the resource folder, never a way out of it.
    if (path.empty() || path.front() == '/')
        return false;
    for (auto& part : std::filesystem::path(path))
        if (part == "..")
            return false;
    return true;
}
} // namespace

void Resources::setContentRoot(std::filesystem::path value) { root() = std::move(value); }
const std::filesystem::path& Resources::contentRoot() { return root(); }
std::filesystem::path Resources::resourcesFolder() { return root() / "Resources"; }
std::filesystem::path Resources::streamingAssetsPath() { return root() / "StreamingAssets"; }

std::optional<std::filesystem::path> Resources::find(std::string_view path,
                                                     std::initializer_list<std::string_view> extensions)
{
    if (!isSafeResourcePath(path))
        return std::nullopt;
    for (auto extension : extensions) {
        std::filesystem::path candidate = resourcesFolder() / (std::string(path) + std::string(extension));
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
    }
    return std::nullopt;
}

namespace {
std::string sizeLimitText(std::uint64_t bytes)
{
    if (bytes >= (std::uint64_t(1) << 20) && bytes % (std::uint64_t(1) << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}
} // namespace

std::optional<std::uint64_t> Resources::textSize(std::string_view path)
{
    if (!isSafeResourcePath(path))
        return std::nullopt;
    auto point = resourcePoint();
    if (!point)
        return std::nullopt;
    // The same extensions as loadText, in its order.
    for (std::string_view extension : {".xml", ".txt", ".json", ""}) {
        std::string virtualPath = *point + "/" + std::string(path) + std::string(extension);
        if (FileLayer::isFile(virtualPath))
            return FileLayer::size(virtualPath);
    }
    return std::nullopt;
}

namespace {

// The resource at `path` with the first of `extensions` that exists, as its name and
// what `read` makes of the file; nothing when that file is over `maxBytes`.
template<class Read>
auto loadFirst(std::string_view path, std::initializer_list<std::string_view> extensions, std::uint64_t maxBytes,
               Read read) -> std::optional<std::pair<std::string, typename decltype(read({}, 0))::value_type>>
{
    if (!isSafeResourcePath(path))
        return std::nullopt;
    auto point = resourcePoint();
    if (!point)
        return std::nullopt;
    for (auto extension : extensions) {
        std::string name = std::string(path) + std::string(extension);
        std::string virtualPath = *point + "/" + name;
        // One look at the file mostly answers both whether it is there and how big it is;
        // a file whose size is not known is still read, within the limit.
        const ResourceMount& mount = *resourceMount();
        auto stamp = mount.onDisk ? stampOnDisk(mount.folder / name) : FileLayer::stamp(virtualPath);
        if (!stamp && !FileLayer::isFile(virtualPath))
            continue;
        if (stamp && stamp->size > maxBytes) {
            DebugLog::log("Resource " + name + " is " + std::to_string(stamp->size) +
                          " bytes, more than the limit of " + sizeLimitText(maxBytes) + "; not read");
            return std::nullopt;
        }
        auto bytes = read(virtualPath, maxBytes);
        if (!bytes)
            return std::nullopt;
        return std::pair {std::move(name), std::move(*bytes)};
    }
    return std::nullopt;
}

} // namespace

std::optional<Resources::File>
Resources::loadBytes(std::string_view path, std::initializer_list<std::string_view> extensions, std::uint64_t maxBytes)
{
    auto file = loadFirst(path, extensions, maxBytes, FileLayer::read);
    if (!file)
        return std::nullopt;
    return File {std::move(file->first), std::move(file->second)};
}

std::optional<FileLayer::Stamp> Resources::stamp(std::string_view path,
                                                 std::initializer_list<std::string_view> extensions)
{
    if (!isSafeResourcePath(path))
        return std::nullopt;
    auto point = resourcePoint();
    if (!point)
        return std::nullopt;
    const ResourceMount& mount = *resourceMount();
    for (auto extension : extensions) {
        std::string name = std::string(path) + std::string(extension);
        if (auto found = mount.onDisk ? stampOnDisk(mount.folder / name) : FileLayer::stamp(*point + "/" + name))
            return found;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::loadText(std::string_view path)
{
    auto file = loadFirst(path, {".xml", ".txt", ".json", ""}, kMaxTextBytes, FileLayer::readText);
    if (!file)
        return std::nullopt;
    return std::move(file->second);
}

std::optional<std::string> readWholeFile(const std::filesystem::path& file)
{
    // One read into a buffer of the file's size: a story file can be megabytes, and a
    // growing stream buffer reads it in small pieces and copies it as it grows.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // One byte over, so that the read that finds the end needs no room of its own.
    std::string bytes(std::size_t(std::max<off_t>(info.st_size, 0)) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        // A file that grew since fstat (or reports no size) is read to its end.
        if (filled == bytes.size())
            bytes.resize(bytes.size() + 65536);
        ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        filled += std::size_t(got);
    }
    ::close(fd);
    bytes.resize(filled);
    return bytes;
}

} // namespace engine
