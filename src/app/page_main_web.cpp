// `novel-web`: the game in a web page (web/index.html loads it). The page has put the
// content under /content and the fonts under /fonts; the store lives in the browser.
#include "app/page_host.h"

#include <cstdlib>
#include <string>

// web/novel_library.js
extern "C" {
char* novel_page_service_url();
int novel_page_view_width();
int novel_page_view_height();
}

int main(int argc, char** argv)
{
    novel::HostOptions options;
    options.content = "/content";
    options.data = "/data";
    // The account service is the host that serves the page, unless the page names one.
    char* service = novel_page_service_url();
    options.serviceUrl = std::string(service);
    std::free(service);
    options.width = novel_page_view_width();
    options.height = novel_page_view_height();
    return novel::runInPage(options);
}
