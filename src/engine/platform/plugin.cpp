/*
 * Finds the plug-in folder from the running executable, loads a plug-in from it with dlopen and
 * calls its factory by name. openPlugin asks pluginFolder again on each call, so a folder set by
 * setPluginFolderForTesting applies from the next open. A failed load or a missing factory comes
 * back as an Error.
 */
#include "engine/platform/plugin.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace engine {

namespace {

std::string& folderForTesting()
{
    static std::string folder;
    return folder;
}

} // namespace

std::string pluginFolder()
{
    if (!folderForTesting().empty())
        return folderForTesting();
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "lib/novel";
    // Dropping the last two parts turns /opt/game/bin/novel into /opt/game, hence
    // /opt/game/lib/novel.
    return (program.parent_path().parent_path() / "lib" / "novel").string();
}

void setPluginFolderForTesting(std::string folder) { folderForTesting() = std::move(folder); }

Result<const void*, Error> openPlugin(const char* file, const char* factory)
{
    const std::string path = pluginFolder() + "/" + file;
    // Its libraries stay its own (RTLD_LOCAL): nothing else in the process binds to them
    // by accident.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        return fail(Error {why ? why : path + ": could not be loaded", ""});
    }
    using Factory = const void* (*)();
    auto make = reinterpret_cast<Factory>(dlsym(handle, factory));
    if (!make) {
        return fail(Error {path + " has no " + factory + " (a plug-in of another build?)", ""});
    }
    return make();
}

} // namespace engine
