#pragma once
// Field lengths as the registration form counts them: in UTF-16 code units, so a
// letter outside the Basic Multilingual Plane counts twice.
#include <cstddef>
#include <string_view>

namespace novel {

// Each byte of a broken UTF-8 sequence counts as one unit.
std::size_t utf16Length(std::string_view utf8);

} // namespace novel
