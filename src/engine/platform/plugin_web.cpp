// The browser build links the window plug-in into the program (a page loads no shared
// objects): its factory is called directly. The media and network plug-ins have no
// place there; the browser plays the movie and speaks HTTP (video/, net/ *_web.cpp).
#include "engine/platform/plugin.h"

#include <cstring>

extern "C" const void* novel_window_plugin();

namespace engine {

std::string pluginFolder() { return {}; }

void setPluginFolderForTesting(std::string) {}

const void* openPlugin(const char* file, const char* factory, std::string& error)
{
    if (std::strcmp(factory, "novel_window_plugin") == 0) {
        error.clear();
        return novel_window_plugin();
    }
    error = std::string(file) + " is not part of the browser build";
    return nullptr;
}

} // namespace engine
