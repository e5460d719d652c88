/*
 * Decides how saved text reads as a number, how a Unix time is written, and whether text is
 * well-formed UTF-8, how long it is and whether it holds control bytes. The functions share no
 * state. The two counters look at single bytes without checking sequences, so their results mean
 * something only for text that isValidUtf8 accepts.
 */
#include "store_rules.h"

#include <charconv>
#include <ctime>

namespace novel::server {

// std::from_chars takes a minus but no plus, so one plus is stripped by hand, and "+-5" is refused
// before it could read as -5. Parsing has to reach the end of the text: "12a" stops after 12 and
// gives nullopt. So does 9223372036854775808, one past the largest value.
std::optional<std::int64_t> integerValue(std::string_view value)
{
    std::string_view text = trimmedSpace(value);
    bool plus = !text.empty() && text.front() == '+';
    if (plus)
        text.remove_prefix(1);
    if (text.empty() || (plus && text.front() == '-'))
        return std::nullopt;
    std::int64_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

std::string formatTimestamp(std::int64_t unixSeconds)
{
    std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm parts {};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

} // namespace novel::server

namespace novel::server {

bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xe0) == 0xc0) {
            length = 2;
            code = lead & 0x1f;
        } else if ((lead & 0xf0) == 0xe0) {
            length = 3;
            code = lead & 0x0f;
        } else if ((lead & 0xf8) == 0xf0) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3f);
        }
        // Indexed by sequence length, this refuses overlong forms: C0 80 decodes to 0, below 0x80.
        // E2 82 AC gives 0x20AC, above 0x800, and passes.
        static constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

std::size_t codePointCount(std::string_view text)
{
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

std::size_t utf16UnitCount(std::string_view text)
{
    std::size_t count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80)
            ++count;
        if (c >= 0xF0) // a four-byte sequence: a surrogate pair
            ++count;
    }
    return count;
}

bool hasControlCharacter(std::string_view text, bool allowLineBreaks)
{
    // Read as unsigned, because a signed char would put the bytes from 0x80 up below 0x20 and
    // refuse all non-ASCII text.
    for (unsigned char c : text) {
        if (allowLineBreaks && (c == '\t' || c == '\n' || c == '\r'))
            continue;
        if (c < 0x20 || c == 0x7f)
            return true;
    }
    return false;
}

} // namespace novel::server
