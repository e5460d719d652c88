#pragma once
// Small rules shared by both stores and the service: how a saved value reads as an
// integer, and how user names and e-mail addresses are compared (name_key.h).
#include "name_key.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace novel::server {

// The value as a signed decimal integer (white space around it allowed), or nullopt
// for anything else, including numbers beyond 64 bits.
std::optional<std::int64_t> integerValue(std::string_view value);

// "YYYY-MM-DD HH:MM:SS" in UTC.
std::string formatTimestamp(std::int64_t unixSeconds);

} // namespace novel::server

namespace novel::server {

// Well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view text);
// Characters (code points) of valid UTF-8: what the game's text fields cap.
std::size_t codePointCount(std::string_view text);
// UTF-16 code units of valid UTF-8 (a character past U+FFFF counts two): what the
// game's registration form counts when it asks for at least 6.
std::size_t utf16UnitCount(std::string_view text);
// Any byte below 0x20 or 0x7F; with `allowLineBreaks`, tab, CR and LF pass.
bool hasControlCharacter(std::string_view text, bool allowLineBreaks);

} // namespace novel::server
