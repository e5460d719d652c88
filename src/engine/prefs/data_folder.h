#pragma once
// Where a game keeps its preference store when no --data folder is given.
#include <filesystem>
#include <string_view>

namespace engine {

// $XDG_DATA_HOME/<gameName>/ when that variable holds an absolute path, else
// ~/.local/share/<gameName>/ (home from $HOME, else the password database), else
// ./<gameName>/ as a last resort.
std::filesystem::path defaultDataFolder(std::string_view gameName);
// Where it keeps what it can make again (the lint's media findings): $XDG_CACHE_HOME/
// <gameName>/ when that variable holds an absolute path, else ~/.cache/<gameName>/;
// empty when there is no home to put it in.
std::filesystem::path defaultCacheFolder(std::string_view gameName);

} // namespace engine
