#pragma once
// The conversions from an element's text to a field value. Each returns nothing when
// the text is not accepted; the readers turn that into a content error.
//   integer:            [ws][+|-]digits[ws], fitting 32 bits
//   float:              [ws][+|-]digits[.digits][(e|E)[+|-]digits][ws] (either digit run
//                       around the '.' may be empty, not both), fitting a 32-bit float
//   flag:               an integer; true when >= 1
//   whole-number float: empty text (0), or an integer
// White space is space, tab, line feed, vertical tab, form feed and carriage return.
#include <optional>
#include <string_view>

namespace novel {

std::optional<int> convertInteger(std::string_view text);
std::optional<float> convertFloat(std::string_view text);
std::optional<bool> convertFlag(std::string_view text);
std::optional<float> convertWholeNumberFloat(std::string_view text);

} // namespace novel
