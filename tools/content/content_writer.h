// Writes files under the content folder, creating folders as needed; every write
// fails loudly with the path, so a half-written content folder never goes unnoticed.
#pragma once

#include <filesystem>
#include <string_view>

namespace novel::content {

class ContentWriter {
public:
    explicit ContentWriter(std::filesystem::path root) : m_root(std::move(root)) {}

    const std::filesystem::path& root() const { return m_root; }
    // `relative` uses '/' separators, e.g. "Resources/XML/main.xml".
    void write(std::string_view relative, std::string_view bytes) const;
    std::filesystem::path pathOf(std::string_view relative) const;
    // Removes the files of `folder` whose names start with `prefix` and end with
    // `extension`, so a part written again leaves nothing of an earlier story behind.
    void removeMatching(std::string_view folder, std::string_view prefix, std::string_view extension) const;

private:
    std::filesystem::path m_root;
};

} // namespace novel::content
