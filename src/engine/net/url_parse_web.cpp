// URLs taken apart by the browser's URL parser, the one fetch() will use.
#include "engine/net/url_parse.h"

#include <cstdlib>

// web/novel_library.js: "scheme\nhost\nport\ncredentials(0|1)", or null.
extern "C" char* novel_parse_url(const char* text);

namespace engine {

std::optional<UrlParts> parseAbsoluteUrl(std::string_view url, std::string& error)
{
    std::string text(url);
    char* answer = novel_parse_url(text.c_str());
    if (!answer) {
        error = "not a valid absolute URL";
        return std::nullopt;
    }
    std::string joined(answer);
    std::free(answer);
    UrlParts parts;
    std::string* fields[] = {&parts.scheme, &parts.host, &parts.port};
    std::size_t at = 0;
    for (std::string* field : fields) {
        std::size_t end = joined.find('\n', at);
        *field = joined.substr(at, end - at);
        at = end == std::string::npos ? joined.size() : end + 1;
    }
    parts.hasCredentials = joined.substr(at) == "1";
    return parts;
}

} // namespace engine
