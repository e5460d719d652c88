/*
 * Reads a text as an int by trimming white space, taking one sign and parsing the digits into 64
 * bits, so that the range is checked before anything is narrowed.
 */
#include "online/int_text.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace novel {
namespace {

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

std::optional<int> parseInt32(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A second sign stops here, so "+-7" gives nothing.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    std::uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    constexpr std::uint64_t maxPositive = std::uint64_t(std::numeric_limits<int>::max());
    // The negative side reaches one further: 2147483648 is refused without a sign but accepted
    // after "-".
    if (magnitude > maxPositive + (negative ? 1 : 0))
        return std::nullopt;
    return negative ? int(-std::int64_t(magnitude)) : int(magnitude);
}

} // namespace novel
