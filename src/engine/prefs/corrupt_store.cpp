#include "engine/prefs/corrupt_store.h"

#include <ctime>
#include <system_error>

namespace engine {

namespace {
std::filesystem::path withSuffix(const std::filesystem::path& file, const char* suffix)
{
    return std::filesystem::path(file.string() + suffix);
}
} // namespace

std::filesystem::path corruptStoreName(const std::filesystem::path& file, std::chrono::system_clock::time_point when)
{
    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string base = file.string() + ".corrupt-" + stamp;
    std::filesystem::path candidate(base);
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

Result<std::filesystem::path, Error> moveCorruptStoreAside(const std::filesystem::path& file)
{
    auto target = corruptStoreName(file, std::chrono::system_clock::now());
    std::error_code ec;
    std::filesystem::rename(file, target, ec);
    if (ec)
        return fail(Error {ec.message(), file.string()});
    // The log may hold the newest writes; the index is only derived data, but keeping
    // it beside the file it belongs to lets the pair be opened as they were.
    for (const char* companion : {"-wal", "-shm"}) {
        auto from = withSuffix(file, companion);
        if (std::filesystem::exists(std::filesystem::symlink_status(from, ec)))
            std::filesystem::rename(from, withSuffix(target, companion), ec);
    }
    return target;
}

} // namespace engine
