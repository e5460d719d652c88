#pragma once
// The e-mail check of the registration form. The pattern is matched with Unicode
// word characters, so a local part in any script passes.
#include <string_view>

namespace novel {

inline constexpr std::string_view MatchEmailPattern =
    R"(^(([\w-]+\.)+[\w-]+|([a-zA-Z]{1}|[\w-]{2,}))@((([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])){1}|([a-zA-Z]+[\w-]+\.)+[a-zA-Z]{2,4})$)";
static_assert(MatchEmailPattern.size() == 245);

// False for an empty text or one that is not valid UTF-8; else whether the whole text
// matches MatchEmailPattern. "$" matches only at the very end, so an address with a
// line break after it does not pass.
bool validateEmail(std::string_view email);

} // namespace novel
