// The browser build links the window plug-in into the program (a page loads no shared
// objects): its factory is called directly. The media and network plug-ins have no
// place there; the browser plays the movie and speaks HTTP (video/, net/ *_web.cpp).
#include "engine/platform/plugin.h"

#include <cstring>

extern "C" const void* novel_window_plugin();

namespace engine {

std::string pluginFolder() { return {}; }

void setPluginFolderForTesting(std::string) {}

Result<const void*, Error> openPlugin(const char* file, const char* factory)
{
    if (std::strcmp(factory, "novel_window_plugin") == 0)
        return novel_window_plugin();
    return fail(Error {std::string(file) + " is not part of the browser build", ""});
}

} // namespace engine
