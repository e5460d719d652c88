#pragma once
// Content folders: text and audio resources under CONTENT/Resources, looked up by path
// without extension ("XML/main"); the streaming-assets folder beside it. Resources are
// read through the file layer (see file_layer.h).
#include "engine/assets/file_layer.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
public:
    // The content folder: it holds Resources/ and StreamingAssets/.
    static void setContentRoot(std::filesystem::path root);
    static const std::filesystem::path& contentRoot();
    static std::filesystem::path resourcesFolder();
    static std::filesystem::path streamingAssetsPath();

    // Resources are bounded before they are read: a file over its limit is not read
    // at all (one log line names it and its size), so a huge or hostile file cannot
    // stall the game or take its memory.
    static constexpr std::uint64_t kMaxResourceBytes = std::uint64_t(64) << 20;
    static constexpr std::uint64_t kMaxTextBytes = std::uint64_t(256) << 20;

    // The raw bytes of the text resource at `path` (no extension; ".xml", ".txt",
    // ".json" and no extension are tried in that order), or nothing if none exists,
    // it cannot be read or it is over kMaxTextBytes.
    static std::optional<std::string> loadText(std::string_view path);
    // The size of the text resource loadText would read, when one exists.
    static std::optional<std::uint64_t> textSize(std::string_view path);

    // The bytes of the resource at `path` with the first of `extensions` that exists;
    // nothing when that file is over `maxBytes`.
    struct File {
        std::string name; // the resource path with its extension, for messages
        std::vector<std::byte> bytes;
    };
    static std::optional<File> loadBytes(std::string_view path, std::initializer_list<std::string_view> extensions,
                                         std::uint64_t maxBytes = kMaxResourceBytes);

    // The size and last change of the file loadBytes would read (the first of
    // `extensions` that exists), without reading it.
    static std::optional<FileLayer::Stamp> stamp(std::string_view path,
                                                 std::initializer_list<std::string_view> extensions);

    // The file behind a resource path with one of the given extensions, if any exists.
    static std::optional<std::filesystem::path> find(std::string_view path,
                                                     std::initializer_list<std::string_view> extensions);
};

// Reads a whole file; nothing if it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::filesystem::path& file);

} // namespace engine
