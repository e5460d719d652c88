/*
 * Resolves names against one root folder to replace whole files there or delete old ones by prefix
 * and ending, throwing with the path when a step fails.
 */
#include "content_writer.h"

#include <fstream>
#include <stdexcept>

namespace novel::content {

std::filesystem::path ContentWriter::pathOf(std::string_view relative) const
{
    return m_root / std::filesystem::path(relative);
}

void ContentWriter::removeMatching(std::string_view folder, std::string_view prefix, std::string_view extension) const
{
    const auto path = pathOf(folder);
    std::error_code error;
    // A folder that does not exist yet holds nothing to remove, so this is no error.
    if (!std::filesystem::is_directory(path, error))
        return;
    // Looks at the folder itself and not into its subfolders.
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.starts_with(prefix) && name.ends_with(extension)) {
            std::filesystem::remove(entry.path(), error);
            if (error)
                throw std::runtime_error(entry.path().string() + ": cannot remove: " + error.message());
        }
    }
}

void ContentWriter::write(std::string_view relative, std::string_view bytes) const
{
    const auto path = pathOf(relative);
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        throw std::runtime_error(path.parent_path().string() + ": cannot create folder: " + error.message());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a full disk shows up in the test below; a file that could not
    // be opened fails the same test.
    out.close();
    if (!out)
        throw std::runtime_error(path.string() + ": cannot write");
}

} // namespace novel::content
