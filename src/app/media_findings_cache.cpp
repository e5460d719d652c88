/*
 * Keeps the problems found in media files between lint runs, so a file whose stamp is unchanged
 * need not be examined again. The constructor loads the previous run's entries into one map, which
 * lookups read; results remembered in this run go into a second map, and saving writes only that
 * one. A hit must therefore be remembered again, or it drops out of the next cache file. Failures
 * to read or write cost only the cache and are not reported.
 */
#include "app/media_findings_cache.h"

#include "engine/assets/resources.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <system_error>

namespace novel {

namespace fs = std::filesystem;

namespace {

// The cache files kept, the most recently used first: one a content folder linted.
constexpr std::size_t kKeptCaches = 16;
// Part of the program stamp, so changing it makes the constructor pass over every cache file
// written before.
constexpr int kFormat = 1;

// Ties a cache to the running executable: format 1, size 5000 and modified time 70 give
// "1:5000:70", and a rebuilt program no longer matches.
std::string programStamp()
{
    auto stamp = stampOf("/proc/self/exe");
    if (!stamp)
        return {};
    return std::to_string(kFormat) + ":" + std::to_string(stamp->size) + ":" + std::to_string(stamp->modified);
}

void dropOldCaches(const fs::path& folder)
{
    std::error_code error;
    std::vector<std::pair<fs::file_time_type, fs::path>> caches;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".json")
            caches.emplace_back(entry.last_write_time(error), entry.path());
    if (caches.size() <= kKeptCaches)
        return;
    // Newest first, so with 18 caches the loop below removes indexes 16 and 17, the two oldest.
    std::sort(caches.begin(), caches.end(), std::greater<>());
    for (std::size_t i = kKeptCaches; i < caches.size(); ++i)
        fs::remove(caches[i].second, error);
}

} // namespace

// Follows symbolic links, so the stamp is the target's; a missing file or a folder gives no stamp.
std::optional<FileStamp> stampOf(const fs::path& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    auto nanoseconds = [](const timespec& t) { return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return FileStamp {std::uintmax_t(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim),
                      std::uint64_t(info.st_ino)};
}

MediaFindingsCache::MediaFindingsCache(fs::path folder, const fs::path& contentDir) : m_program(programStamp())
{
    // Leaves m_file empty, which turns save() into a no-op and makes each find() a miss.
    if (folder.empty() || m_program.empty())
        return;
    std::error_code error;
    // Different spellings of one folder resolve to the same path and so share a cache file.
    const fs::path content = fs::weakly_canonical(fs::absolute(contentDir, error), error);
    m_content = content.string();
    m_file = folder / "media-lint" / (std::to_string(std::hash<std::string> {}(content.string())) + ".json");
    auto text = engine::readWholeFile(m_file);
    if (!text)
        return;
    try {
        const auto doc = nlohmann::json::parse(*text);
        if (doc.at("program") != m_program || doc.at("content") != content.string())
            return;
        for (const auto& [file, entry] : doc.at("files").items()) {
            Entry known;
            known.stamp = {entry.at("size"), entry.at("modified"), entry.at("changed"), entry.at("inode")};
            for (const auto& problem : entry.at("problems"))
                known.problems.emplace_back(problem.at(0), problem.at(1));
            m_known.emplace(file, std::move(known));
        }
    } catch (const nlohmann::json::exception&) {
        // An exception midway may leave earlier entries loaded; they go too.
        m_known.clear(); // made again from the files
    }
}

// The pointer refers into m_known, which remember() does not touch.
const MediaProblems* MediaFindingsCache::find(const std::string& file, const FileStamp& stamp) const
{
    auto known = m_known.find(file);
    if (known == m_known.end() || known->second.stamp != stamp)
        return nullptr;
    return &known->second.problems;
}

void MediaFindingsCache::remember(const std::string& file, const FileStamp& stamp, MediaProblems problems)
{
    m_met[file] = Entry {stamp, std::move(problems)};
}

void MediaFindingsCache::save() const
{
    if (m_file.empty())
        return;
    std::error_code error;
    nlohmann::json files = nlohmann::json::object();
    for (const auto& [file, entry] : m_met)
        files[file] = {{"size", entry.stamp.size},
                       {"modified", entry.stamp.modified},
                       {"changed", entry.stamp.changed},
                       {"inode", entry.stamp.inode},
                       {"problems", entry.problems}};
    // The content folder is kept beside the entries, to tell apart two whose names hash
    // alike.
    nlohmann::json doc = {{"program", m_program}, {"content", m_content}, {"files", std::move(files)}};
    const fs::path folder = m_file.parent_path();
    fs::create_directories(folder, error);
    if (error)
        return;
    // A name of this process's own: two lints of one folder may save at once.
    const fs::path temporary = m_file.string() + "." + std::to_string(::getpid()) + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return;
        out << doc.dump();
        if (!out.flush())
            return;
    }
    // The stream is closed by now, and the rename swaps in the whole file at once, so a reader
    // never meets half of it.
    fs::rename(temporary, m_file, error);
    if (error)
        fs::remove(temporary, error);
    dropOldCaches(folder);
}

} // namespace novel
