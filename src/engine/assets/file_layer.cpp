/*
 * Reads folders and archives through PhysicsFS by virtual path. Mounting and unmounting share a
 * table that maps each source's absolute, normalized path to its virtual folder and a count of
 * users. The reading and query calls don't consult that table: they hand the virtual path straight
 * to PhysicsFS. Every public call but unmount first makes sure the library is running; unmount
 * instead relies on a table entry existing only after a successful mount.
 */
#include "engine/assets/file_layer.h"

#include <physfs.h>

#include <map>

namespace engine {

namespace {

bool ensureStarted()
{
    // Initializing PhysicsFS twice is an error, so a running library is left as it is. A failed
    // start isn't remembered, and the next call tries again.
    if (PHYSFS_isInit())
        return true;
#ifdef __EMSCRIPTEN__
    // The browser build has no program file for the library to find its folder from.
    const char* program = "/novel";
#else
    const char* program = nullptr;
#endif
    if (!PHYSFS_init(program))
        return false;
    // The content folder is the player's own; links inside it are as good as files.
    PHYSFS_permitSymbolicLinks(1);
    return true;
}

std::string lastError()
{
    // Fetching the last error code also clears it, so this has to run once, directly after the
    // call that failed.
    const char* text = PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
    return text ? text : "unknown error";
}

std::string sourceName(const std::filesystem::path& source)
{
    // Gives one key to different spellings of a path: "data/./a.zip" and "data/b/../a.zip" both
    // end in "data/a.zip". Links aren't resolved, so a link and its target count as two sources.
    // If the absolute path can't be found, the path is normalized as given.
    std::error_code error;
    auto absolute = std::filesystem::absolute(source, error);
    return (error ? source : absolute).lexically_normal().string();
}

struct Mount {
    std::string point;
    int users = 0;
};

std::map<std::string, Mount>& mounts()
{
    static std::map<std::string, Mount> value;
    return value;
}

} // namespace

Result<std::string, std::string> FileLayer::mount(const std::filesystem::path& source)
{
    if (!ensureStarted())
        return fail("the file layer could not start: " + lastError());
    std::string name = sourceName(source);
    if (auto found = mounts().find(name); found != mounts().end()) {
        ++found->second.users;
        return found->second.point;
    }
    std::error_code error;
    if (!std::filesystem::exists(source, error))
        return fail(std::string("not found"));
    static int counter = 0;
    // The counter advances even when the mount below fails, so a number is not handed out twice.
    std::string point = "/mount" + std::to_string(++counter);
    if (!PHYSFS_mount(name.c_str(), point.c_str(), 1))
        return fail(lastError());
    mounts()[name] = {point, 1};
    return point;
}

void FileLayer::unmount(const std::filesystem::path& source)
{
    auto found = mounts().find(sourceName(source));
    // The count drops only when an entry was found. With two users, the first call leaves 1 and
    // returns; the second reaches 0 and goes on to unmount.
    if (found == mounts().end() || --found->second.users > 0)
        return;
    // The key is the very name given to PHYSFS_mount, and it must be used before the erase
    // destroys it.
    PHYSFS_unmount(found->first.c_str());
    mounts().erase(found);
}

std::optional<std::uint64_t> FileLayer::size(std::string_view virtualPath)
{
    if (!ensureStarted())
        return std::nullopt;
    PHYSFS_Stat stat;
    if (!PHYSFS_stat(std::string(virtualPath).c_str(), &stat) || stat.filesize < 0)
        return std::nullopt;
    return std::uint64_t(stat.filesize);
}

namespace {

// The whole file into a byte or char buffer; see FileLayer::read.
template<class Buffer>
std::optional<Buffer> readWhole(std::string_view virtualPath, std::uint64_t maxBytes)
{
    if (!ensureStarted())
        return std::nullopt;
    PHYSFS_File* file = PHYSFS_openRead(std::string(virtualPath).c_str());
    if (!file)
        return std::nullopt;
    using Unit = typename Buffer::value_type;
    static_assert(sizeof(Unit) == 1);
    Buffer bytes;
    PHYSFS_sint64 length = PHYSFS_fileLength(file);
    bool ok = true;
    // Checked before the buffer is sized, so an oversized claim costs no memory.
    if (length >= 0 && std::uint64_t(length) > maxBytes) {
        ok = false;
    } else if (length >= 0) {
        bytes.resize(std::size_t(length));
        // A short read fails the whole call rather than returning part of a file. An empty file
        // gives an empty buffer, not nothing.
        ok = PHYSFS_readBytes(file, bytes.data(), PHYSFS_uint64(length)) == length;
    } else {
        // The length is negative when PhysicsFS can't tell it, so the file is gathered in chunks.
        // The limit is tested after each one, so the buffer passes it by at most one chunk.
        Unit chunk[16384];
        for (;;) {
            PHYSFS_sint64 got = PHYSFS_readBytes(file, chunk, sizeof chunk);
            if (got < 0) {
                ok = false;
                break;
            }
            bytes.insert(bytes.end(), chunk, chunk + got);
            if (bytes.size() > maxBytes) {
                ok = false;
                break;
            }
            if (got < PHYSFS_sint64(sizeof chunk)) {
                // A short chunk means either the end or an error, and the end-of-file test tells
                // them apart. A file of exactly 32768 bytes takes two full chunks and then an
                // empty one.
                ok = PHYSFS_eof(file) != 0;
                break;
            }
        }
    }
    PHYSFS_close(file);
    if (!ok)
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<std::vector<std::byte>> FileLayer::read(std::string_view virtualPath, std::uint64_t maxBytes)
{
    return readWhole<std::vector<std::byte>>(virtualPath, maxBytes);
}

std::optional<std::string> FileLayer::readText(std::string_view virtualPath, std::uint64_t maxBytes)
{
    return readWhole<std::string>(virtualPath, maxBytes);
}

bool FileLayer::isFile(std::string_view virtualPath)
{
    if (!ensureStarted())
        return false;
    PHYSFS_Stat stat;
    return PHYSFS_stat(std::string(virtualPath).c_str(), &stat) && stat.filetype == PHYSFS_FILETYPE_REGULAR;
}

std::optional<FileLayer::Stamp> FileLayer::stamp(std::string_view virtualPath)
{
    if (!ensureStarted())
        return std::nullopt;
    PHYSFS_Stat stat;
    if (!PHYSFS_stat(std::string(virtualPath).c_str(), &stat) || stat.filetype != PHYSFS_FILETYPE_REGULAR ||
        stat.filesize < 0)
        return std::nullopt;
    return Stamp {std::uint64_t(stat.filesize), std::int64_t(stat.modtime)};
}

std::vector<std::string> FileLayer::list(std::string_view virtualFolder)
{
    std::vector<std::string> names;
    if (!ensureStarted())
        return names;
    char** entries = PHYSFS_enumerateFiles(std::string(virtualFolder).c_str());
    if (!entries)
        return names;
    // The array ends with a null pointer and belongs to PhysicsFS, so the names are copied before
    // it is freed.
    for (char** entry = entries; *entry; ++entry)
        names.emplace_back(*entry);
    PHYSFS_freeList(entries);
    return names;
}

} // namespace engine
