/*
 * Decides whether a request may be sent to a URL. checkRequestUrl() has the URL taken apart by
 * parseAbsoluteUrl(), then tests credentials, reserved names and scheme in turn, and the first
 * test that settles the matter returns. A verdict starts out refused, so each early return without
 * `allowed` is a refusal with its reason. Plain http goes on to isLoopbackHost(), which compares
 * text and never resolves a name.
 */
#include "engine/net/url_policy.h"

#include "engine/net/url_parse.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// One dotted-decimal number 0..255 without sign or spaces.
bool readOctet(std::string_view& text, int& value)
{
    std::size_t digits = 0;
    value = 0;
    // Stopping at three digits keeps the value below 1000. From "1270" it reads 127 and leaves
    // "0", which the caller then rejects for want of a dot.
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
    // Leftover text means a longer name, such as "127.0.0.1.example.org", which is not a loopback
    // address.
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
    // The parser writes its error straight into the reason, so a failed parse is already a
    // complete refusal, with an empty origin.
    auto parsed = parseAbsoluteUrl(url, verdict.reason);
    if (!parsed)
        return verdict;
    std::string scheme = lower(parsed->scheme);
    const std::string& host = parsed->host;
    const std::string& port = parsed->port;
    verdict.origin = scheme + "://" + host + (port.empty() ? "" : ":" + port);
    if (parsed->hasCredentials) {
        verdict.origin = scheme + "://" + host;
        verdict.reason = "credentials in the address are not sent";
        return verdict;
    }
    // Names under .invalid never resolve: fail at once instead of waiting for the resolver.
    std::string lowerHost = lower(host);
    // The suffix has 8 characters, so the size test asks for at least one before it: "a.invalid"
    // matches, ".invalid" does not.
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
