/*
 * Decides whether a request address may be used, working on the pieces libcurl's URL parser cuts
 * it into rather than on the raw text, so the checks see the host the way curl does.
 * checkRequestUrl() runs its tests in a fixed order and returns at the first that settles the
 * matter; the verdict starts as refused and becomes allowed on only two paths. The loopback test
 * is pure text matching and looks nothing up.
 */
#include "engine/net/url_policy.h"

#include "engine/net/curl_library.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace engine {
namespace {

struct UrlFree {
    void operator()(CURLU* u) const { curlApi().curl_url_cleanup(u); }
};

// Copies one piece out of the parsed address and frees curl's own buffer. A piece the address
// lacks makes curl answer with an error, which comes back as an empty string.
std::string part(CURLU* url, CURLUPart which)
{
    char* text = nullptr;
    if (curlApi().curl_url_get(url, which, &text, 0) != CURLUE_OK || !text)
        return {};
    std::string out(text);
    curlApi().curl_free(text);
    return out;
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// One dotted-decimal number 0..255 without sign or spaces.
bool readOctet(std::string_view& text, int& value)
{
    // Stops after three digits, so the number stays at most 999 and cannot overflow; "1270" is
    // read as 127 and leaves a "0" that fails the caller's dot test.
    std::size_t digits = 0;
    value = 0;
    while (digits < text.size() && digits < 3 && std::isdigit(static_cast<unsigned char>(text[digits]))) {
        value = value * 10 + (text[digits] - '0');
        ++digits;
    }
    if (digits == 0 || value > 255)
        return false;
    text.remove_prefix(digits);
    return true;
}

bool isLoopbackIpv4(std::string_view host)
{
    for (int i = 0; i < 4; ++i) {
        int octet = 0;
        if (!readOctet(host, octet))
            return false;
        if (i == 0 && octet != 127)
            return false;
        if (i < 3) {
            if (host.empty() || host.front() != '.')
                return false;
            host.remove_prefix(1);
        }
    }
    // Text left over means a longer name: "127.0.0.1.example.org" has four good numbers and is
    // still refused.
    return host.empty();
}

} // namespace

bool isLoopbackHost(std::string_view host)
{
    std::string h = lower(std::string(host));
    return h == "localhost" || h == "[::1]" || h == "::1" || isLoopbackIpv4(h);
}

UrlVerdict checkRequestUrl(std::string_view url)
{
    UrlVerdict verdict;
    // The parser calls below go through curlApi(), so the library has to be there first.
    if (!curlLoaded()) {
        verdict.reason = "no network library";
        return verdict;
    }
    std::unique_ptr<CURLU, UrlFree> parsed(curlApi().curl_url());
    if (!parsed) {
        verdict.reason = "out of memory";
        return verdict;
    }
    std::string text(url);
    // Only absolute URLs: no guessing of a scheme for "example.org/x".
    if (curlApi().curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        verdict.reason = "not a valid absolute URL";
        return verdict;
    }
    std::string scheme = lower(part(parsed.get(), CURLUPART_SCHEME));
    std::string host = part(parsed.get(), CURLUPART_HOST);
    std::string port = part(parsed.get(), CURLUPART_PORT);
    verdict.origin = scheme + "://" + host + (port.empty() ? "" : ":" + port);
    if (!part(parsed.get(), CURLUPART_USER).empty() || !part(parsed.get(), CURLUPART_PASSWORD).empty()) {
        verdict.origin = scheme + "://" + host;
        verdict.reason = "credentials in the address are not sent";
        return verdict;
    }
    // Names under .invalid never resolve: fail at once instead of waiting for the resolver.
    std::string lowerHost = lower(host);
    // The dot belongs to the test: "shop.invalid" is refused, "notinvalid" is not.
    if (lowerHost == "invalid" || (lowerHost.size() > 8 && lowerHost.ends_with(".invalid"))) {
        verdict.reason = "the host name is reserved as invalid";
        return verdict;
    }
    if (scheme == "https") {
        verdict.allowed = true;
        return verdict;
    }
    if (scheme != "http") {
        verdict.reason = "only https and http are spoken";
        return verdict;
    }
    if (!isLoopbackHost(host)) {
        verdict.reason = "plain http is only sent to a loopback address";
        return verdict;
    }
    verdict.allowed = true;
    verdict.plainLoopback = true;
    return verdict;
}

} // namespace engine
