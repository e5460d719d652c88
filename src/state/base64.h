#pragma once
// Standard Base64 (the RFC 4648 alphabet, "=" padding, no line breaks).
#include <optional>
#include <string>
#include <string_view>

namespace novel {

std::string base64Encode(std::string_view bytes);

// Nothing when `text` is not Base64: a length that is not a multiple of four, a
// character outside the alphabet, or padding anywhere but at the end.
std::optional<std::string> base64Decode(std::string_view text);

} // namespace novel
