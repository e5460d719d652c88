#pragma once
// A file's bytes mapped read-only, for a file read in a few places only (a font's
// tables): only the pages read are brought in, and nothing is copied. A file that an
// editor may cut short while it is mapped (a story file) is read instead: touching a
// page past its new end would end the program.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

class MappedFile {
public:
    // The file at `path` (an empty file maps to no bytes); nothing when it cannot be
    // opened or is not a regular file.
    static std::optional<MappedFile> open(const std::filesystem::path& path);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::string_view text() const { return {static_cast<const char*>(m_bytes), m_size}; }
    const unsigned char* bytes() const { return static_cast<const unsigned char*>(m_bytes); }
    std::size_t size() const { return m_size; }

private:
    MappedFile(const void* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}

    const void* m_bytes = nullptr;
    std::size_t m_size = 0;
};

} // namespace engine
