// In the browser build the page's own browser opens the address, in a new tab.
#include "engine/platform/browser_launch.h"

// web/novel_library.js
extern "C" void novel_open_url(const char* url);

namespace engine {

bool launchBrowser(const std::string& url)
{
    novel_open_url(url.c_str());
    return true;
}

} // namespace engine
