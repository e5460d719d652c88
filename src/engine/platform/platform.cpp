/*
 * Describes the operating system and opens web addresses in the player's browser. Both services
 * can be redirected through process-wide state: an override replaces the description, and a
 * listener receives addresses instead of the browser. openUrl() checks the address with
 * isWebAddress() first, so a listener sees only addresses that passed. The real description is put
 * together from uname and os-release once, then reused.
 */
#include "engine/platform/platform.h"

#include "engine/core/debug_log.h"
#include "engine/platform/browser_launch.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace engine {

namespace {

std::optional<std::string>& osOverride()
{
    static std::optional<std::string> value;
    return value;
}

std::function<void(std::string_view)>& urlListener()
{
    static std::function<void(std::string_view)> value;
    return value;
}

// PRETTY_NAME from os-release, without its quotes.
std::string distributionName()
{
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.starts_with("PRETTY_NAME="))
                continue;
            // "PRETTY_NAME=" is 12 characters long; the rest of the line is the value.
            std::string value = line.substr(12);
            // Only the first character is tested, and a quote there drops the last character too.
            // The size test leaves a lone quote as it is.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
                value = value.substr(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

std::string realDescription()
{
    std::string text;
    utsname names {};
    if (uname(&names) == 0) {
        text = names.sysname;
        std::string release = names.release;
        // Kernel major.minor only: the rest is build noise.
        auto second = release.find('.', release.find('.') + 1);
        // For "6.1.0-18-amd64" the second dot is at 3 and the first foreign character at 5, so 3
        // wins and "6.1" remains. For "6.1-rc2" there is no second dot, and the dash at 3 gives
        // the same.
        std::size_t end = std::min(second, release.find_first_not_of("0123456789."));
        text += " " + release.substr(0, end);
    }
    // If uname failed the text is still empty, and no leading space is added.
    if (std::string distribution = distributionName(); !distribution.empty())
        text += (text.empty() ? "" : " ") + distribution;
    text += sizeof(void*) == 8 ? " 64bit" : " 32bit";
    return text;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower((unsigned char)a) == std::tolower((unsigned char)b);
           });
}

} // namespace

std::string Platform::operatingSystemDescription()
{
    // Tested on each call, ahead of the cached text, so an override can be set or removed at any
    // time.
    if (osOverride())
        return *osOverride();
    static const std::string real = realDescription();
    return real;
}

void Platform::setOperatingSystemOverride(std::optional<std::string> description)
{
    osOverride() = std::move(description);
}

bool Platform::isWebAddress(std::string_view url)
{
    std::size_t schemeEnd;
    if (startsWithNoCase(url, "http://"))
        schemeEnd = 7;
    else if (startsWithNoCase(url, "https://"))
        schemeEnd = 8;
    else
        return false;
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; }))
        return false;
    std::string_view rest = url.substr(schemeEnd);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    if (authority.empty())
        return false;
    std::string_view host = authority.front() == '[' ? authority.substr(0, authority.find(']') + 1) // IPv6
                                                     : authority.substr(0, authority.find(':'));
    return !host.empty() && host != "[";
}

bool Platform::openUrl(std::string_view url)
{
    if (!isWebAddress(url)) {
        DebugLog::log("Refused to open a web address that is not http or https: " + std::string(url));
        return false;
    }
    if (urlListener()) {
        urlListener()(url);
        return true;
    }
    if (!launchBrowser(std::string(url))) {
        DebugLog::log("The browser could not be started for: " + std::string(url));
        return false;
    }
    return true;
}

void Platform::setOpenUrlListener(std::function<void(std::string_view)> listener)
{
    // An empty function removes the listener, and openUrl() starts the browser again.
    urlListener() = std::move(listener);
}

} // namespace engine
