// URLs taken apart by libcurl's parser, the one that will send the request.
#include "engine/net/url_parse.h"

#include "engine/net/curl_library.h"

#include <memory>

namespace engine {
namespace {

struct UrlFree {
    void operator()(CURLU* u) const { curlApi().curl_url_cleanup(u); }
};

std::string part(CURLU* url, CURLUPart which)
{
    char* text = nullptr;
    if (curlApi().curl_url_get(url, which, &text, 0) != CURLUE_OK || !text)
        return {};
    std::string out(text);
    // The text was allocated by libcurl and must go back through its own free function, after the
    // copy is made.
    curlApi().curl_free(text);
    return out;
}

} // namespace

std::optional<UrlParts> parseAbsoluteUrl(std::string_view url, std::string& error)
{
    // Must come before the first curlApi() call, which part() and UrlFree also rely on.
    if (!curlLoaded()) {
        error = "no network library";
        return std::nullopt;
    }
    std::unique_ptr<CURLU, UrlFree> parsed(curlApi().curl_url());
    if (!parsed) {
        error = "out of memory";
        return std::nullopt;
    }
    std::string text(url);
    // Only absolute URLs: no guessing of a scheme for "example.org/x".
    if (curlApi().curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        error = "not a valid absolute URL";
        return std::nullopt;
    }
    UrlParts parts;
    parts.scheme = part(parsed.get(), CURLUPART_SCHEME);
    parts.host = part(parsed.get(), CURLUPART_HOST);
    parts.port = part(parsed.get(), CURLUPART_PORT);
    // A user name or a password alone is enough to set this.
    parts.hasCredentials =
        !part(parsed.get(), CURLUPART_USER).empty() || !part(parsed.get(), CURLUPART_PASSWORD).empty();
    return parts;
}

} // namespace engine
