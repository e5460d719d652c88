#pragma once
// What lint found in each media file, kept in the user's cache folder so that a second
// lint of unchanged media decodes nothing. A file is known by its size, its change and
// modification times (nanoseconds) and its inode; the whole cache by the lint program
// itself (its size and time), so that a rebuilt lint checks everything again. One cache
// file a content folder, the few most recently used kept. A cache that cannot be read is
// ignored, one that cannot be written is skipped: the lint is the same without it.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace novel {

struct FileStamp {
    std::uintmax_t size = 0;
    std::int64_t modified = 0, changed = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of a regular file; nothing when it cannot be read.
std::optional<FileStamp> stampOf(const std::filesystem::path& file);

// A finding of a media file: the name it is reported under (a bundle member's own) and
// what is wrong.
using MediaProblems = std::vector<std::pair<std::string, std::string>>;

class MediaFindingsCache {
public:
    // The cache of `contentDir` in `folder`/media-lint; an empty `folder` keeps nothing.
    MediaFindingsCache(std::filesystem::path folder, const std::filesystem::path& contentDir);

    // What was found in `file` when it had `stamp`, if remembered.
    const MediaProblems* find(const std::string& file, const FileStamp& stamp) const;
    void remember(const std::string& file, const FileStamp& stamp, MediaProblems problems);
    // Writes what this run met (files not met again are forgotten).
    void save() const;

private:
    struct Entry {
        FileStamp stamp;
        MediaProblems problems;
    };
    std::filesystem::path m_file;
    std::string m_program, m_content;
    std::map<std::string, Entry> m_known, m_met;
};

} // namespace novel
