#pragma once
// Which addresses the game may send a request to: https anywhere, plain http only to
// the machine itself (a local service under test).
#include <string>
#include <string_view>

namespace engine {

struct UrlVerdict {
    bool allowed = false;
    bool plainLoopback = false; // plain http to this machine: sent without any proxy
    std::string origin;         // "scheme://host[:port]" for log lines (no path, no query)
    std::string reason;         // why it is refused
};

UrlVerdict checkRequestUrl(std::string_view url);

// 127.0.0.0/8 in dotted decimal, "localhost" (any case), "[::1]" or "::1".
bool isLoopbackHost(std::string_view host);

} // namespace engine
