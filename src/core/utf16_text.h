#pragma once
// Dialogue is counted in UTF-16 code units, as the story's print speeds assume: a
// character outside the basic plane counts two. A prefix never ends inside such a
// character (it stops before it), so half a pair is never drawn.
#include <string>
#include <string_view>

namespace novel {

// Code units of UTF-8 `text` (a byte that is not valid UTF-8 counts one).
int utf16Length(std::string_view text);
// The longest prefix of `text` that holds at most `units` code units.
std::string utf16Prefix(std::string_view text, int units);

} // namespace novel
