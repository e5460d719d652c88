#pragma once
// The picture bundle: a zip archive (or a folder) of PNG files, opened once and read by
// picture name ("Sprite12" is Sprite12.png, matched without regard to case, as names
// are typed by hand in the story files). Each picture is read on first use and kept; its
// pixels are decoded when first drawn (readPng). A kept picture holds its size, not its
// PNG bytes: it reads them from the bundle again whenever it decodes, so pictures not
// on screen cost next to nothing. Pictures still in use when the bundle closes (a
// reload) read their bytes once more first and keep them.
#include "engine/render/picture_ref.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class PictureBundle {
public:
    // A member larger than this is no picture (a zip bomb, a mistake): it is not read.
    static constexpr std::uint64_t kMaxMemberBytes = std::uint64_t(64) << 20;

    // Null and one log line naming the file when it cannot be opened (missing, not a
    // zip); the game then treats the bundle as absent.
    static std::unique_ptr<PictureBundle> open(const std::filesystem::path& archive);
    ~PictureBundle();
    PictureBundle(const PictureBundle&) = delete;
    PictureBundle& operator=(const PictureBundle&) = delete;

    // The picture named `name`; null when the bundle holds none, or when its file is not
    // a PNG (one log line, once).
    PictureRef load(std::string_view name);
    bool contains(std::string_view name) const;
    const std::filesystem::path& archive() const { return m_archive; }

private:
    PictureBundle(std::filesystem::path archive, std::string mountPoint);

    std::filesystem::path m_archive;
    std::string m_mountPoint;
    std::map<std::string, std::string, std::less<>> m_files; // lower-case name -> file name
    std::map<std::string, PictureRef, std::less<>> m_cache;  // lower-case name -> picture
    // Whether the archive is still mounted, shared with the pictures that read from it.
    std::shared_ptr<bool> m_open = std::make_shared<bool>(true);
};

} // namespace engine
