#pragma once
// Reading a stored or received text as a 32-bit integer, the way values come back from
// the service: an optional sign and decimal digits, white space around them allowed.
#include <optional>
#include <string_view>

namespace novel {

// "7", " 7 ", "+7", "-12" read; "2.5", "abc", "", "3000000000" do not.
std::optional<int> parseInt32(std::string_view text);

} // namespace novel
