/*
 * Steps through UTF-8 text one character at a time and adds up UTF-16 units, either to the end or
 * until a limit is reached.
 */
#include "core/utf16_text.h"

namespace novel {

namespace {

// Length in bytes and in UTF-16 units of the character starting at `at`.
struct CharSize {
    std::size_t bytes;
    int units;
};

CharSize charAt(std::string_view text, std::size_t at)
{
    auto lead = static_cast<unsigned char>(text[at]);
    std::size_t bytes = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // A sequence cut short counts only its first byte, and the walk resumes at the next byte.
    if (at + bytes > text.size())
        return {1, 1};
    for (std::size_t i = 1; i < bytes; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return {1, 1};
    return {bytes, bytes == 4 ? 2 : 1};
}

} // namespace

int utf16Length(std::string_view text)
{
    int units = 0;
    for (std::size_t at = 0; at < text.size();) {
        CharSize c = charAt(text, at);
        at += c.bytes;
        units += c.units;
    }
    return units;
}

std::string utf16Prefix(std::string_view text, int units)
{
    std::size_t at = 0;
    int taken = 0;
    while (at < text.size()) {
        CharSize c = charAt(text, at);
        // With one unit left, a four-byte character needs two and ends the prefix; a limit of zero
        // gives an empty string.
        if (taken + c.units > units)
            break;
        taken += c.units;
        at += c.bytes;
    }
    return std::string(text.substr(0, at));
}

} // namespace novel
