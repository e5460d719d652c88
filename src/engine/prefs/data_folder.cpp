/*
 * Works out per-user folders from the environment and the password database, without creating them
 * or checking that they exist.
 */
#include "engine/prefs/data_folder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace engine {

namespace {
std::filesystem::path absoluteFromEnv(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return {};
    std::filesystem::path path(value);
    // A relative value counts as unset: XDG_DATA_HOME=data gives an empty path, and the caller
    // goes on to the home folder.
    return path.is_absolute() ? path : std::filesystem::path();
}
std::filesystem::path homeFolder()
{
    auto home = absoluteFromEnv("HOME");
    if (home.empty()) {
        // getpwuid may reuse its storage on a later call, so the folder is copied into `home` at
        // once.
        if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir)
            home = entry->pw_dir;
    }
    return home;
}
} // namespace

std::filesystem::path defaultDataFolder(std::string_view gameName)
{
    if (auto xdg = absoluteFromEnv("XDG_DATA_HOME"); !xdg.empty())
        return xdg / gameName;
    if (auto home = homeFolder(); !home.empty())
        return home / ".local" / "share" / gameName;
    // Relative, so it depends on the working directory.
    return std::filesystem::path(gameName);
}

std::filesystem::path defaultCacheFolder(std::string_view gameName)
{
    if (auto xdg = absoluteFromEnv("XDG_CACHE_HOME"); !xdg.empty())
        return xdg / gameName;
    if (auto home = homeFolder(); !home.empty())
        return home / ".cache" / gameName;
    return {};
}

} // namespace engine
