#pragma once
// How a client address is counted by the limits. One IPv6 host is usually handed a whole
// /64, so every address of a /64 counts as one client; an IPv4 address is its own.
#include <string>
#include <string_view>

namespace novel::server {

// "203.0.113.7" for IPv4 (also when written as an IPv4-mapped IPv6 address),
// "2001:db8:1:2::/64" for IPv6; text that is no address is returned as it is.
std::string addressBucket(std::string_view address);

} // namespace novel::server
