#pragma once
// One mount API over folders and zip archives: each source is mounted under a virtual
// folder of its own ("/mount1", ...) and files are read by virtual path. A source
// mounted twice shares one mount, released by the last unmount. Everything runs on the
// main thread; the layer starts itself on first use.
#include "engine/core/result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileLayer {
public:
    // Mounts a folder or a zip archive and returns the virtual folder that shows its
    // contents; on failure the reason ("not found", "unsupported archive type", ...).
    static Result<std::string, std::string> mount(const std::filesystem::path& source);
    static void unmount(const std::filesystem::path& source);

    // The whole file at a virtual path, or nothing if it is absent, unreadable or
    // longer than `maxBytes` (a zip member that inflates past its claim included).
    static std::optional<std::vector<std::byte>> read(std::string_view virtualPath,
                                                      std::uint64_t maxBytes = UINT64_MAX);
    // The same, as text (no copy from bytes to text for a story file of megabytes).
    static std::optional<std::string> readText(std::string_view virtualPath, std::uint64_t maxBytes = UINT64_MAX);
    // The size a file claims (for a zip member, its inflated size), read before any of
    // it is inflated.
    static std::optional<std::uint64_t> size(std::string_view virtualPath);
    static bool isFile(std::string_view virtualPath);
    // A regular file's size and last change (whole seconds since the epoch), for caches
    // that keep what they read; nothing for a folder or a missing file.
    struct Stamp {
        std::uint64_t size = 0;
        std::int64_t modified = 0;
        bool operator==(const Stamp&) const = default;
    };
    static std::optional<Stamp> stamp(std::string_view virtualPath);
    // Names of the entries directly inside a virtual folder.
    static std::vector<std::string> list(std::string_view virtualFolder);
};

} // namespace engine
