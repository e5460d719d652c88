/*
 * Checks the whole shape of a text before it becomes a number, so trailing characters reject it
 * instead of being ignored. Flags and whole-number floats are built on the integer conversion and
 * share its limits. Floats take one of two routes: a single division for short plain decimals,
 * std::from_chars for the rest.
 */
#include "core/value_conversion.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace novel {

namespace {

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Roughly the power of ten of a well-formed unsigned decimal number: positive for
// numbers of 1 and more, zero or negative below. Only its sign is used.
long decimalMagnitude(std::string_view text)
{
    // "12.5e3" gives 2 + 3 = 5; "0.001" gives -2, one less for each zero after the point.
    long position = 0; // digits before the point, minus leading zeros
    bool seenNonZero = false;
    bool afterPoint = false;
    std::size_t i = 0;
    for (; i < text.size() && (isDigit(text[i]) || text[i] == '.'); ++i) {
        if (text[i] == '.') {
            afterPoint = true;
            continue;
        }
        if (!seenNonZero && text[i] == '0') {
            if (afterPoint)
                --position;
            continue;
        }
        if (!seenNonZero) {
            seenNonZero = true;
            if (!afterPoint)
                position = 1;
            continue;
        }
        if (!afterPoint)
            ++position;
    }
    if (!seenNonZero)
        return 0;
    long exponent = 0;
    if (i < text.size()) { // 'e' or 'E'
        ++i;
        bool negative = false;
        // Reading text[i] is in range because convertFloat has already required a digit in the
        // exponent.
        if (text[i] == '+' || text[i] == '-')
            negative = text[i++] == '-';
        // The cap keeps a very long exponent from overflowing while its sign stays right.
        for (; i < text.size(); ++i)
            exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000L);
        if (negative)
            exponent = -exponent;
    }
    return position + exponent;
}

} // namespace

std::optional<int> convertInteger(std::string_view text)
{
    text = trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Catches empty text, white space alone and a sign without digits.
    if (text.empty())
        return std::nullopt;
    // Accumulate as a negative number so that INT32_MIN fits.
    std::int64_t value = 0;
    for (char c : text) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 - (c - '0');
        // Tested after each digit, so `value` cannot overflow 64 bits however long the text is.
        if (value < std::numeric_limits<std::int32_t>::min())
            return std::nullopt;
    }
    if (!negative) {
        value = -value;
        // "2147483648" passes the check in the loop, since its negative fits, and is refused here.
        if (value > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<float> convertFloat(std::string_view text)
{
    text = trim(text);
    bool negative = false;
    // The sign is taken off by hand because from_chars does not accept a leading '+'. It is put
    // back at the end, so "-0" gives negative zero.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Check the whole shape first: from_chars alone would accept a prefix, "inf" or hex.
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    // The digits on both sides of the point are counted together: ".5" and "5." pass, "." does
    // not.
    if (digits == 0)
        return std::nullopt;
    const bool hasExponent = i < text.size() && (text[i] == 'e' || text[i] == 'E');
    if (hasExponent) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;

    // Short plain decimals ("0.85", "-1.5"): mantissa and power of ten are both exact
    // floats, so one float division rounds correctly, as from_chars would.
    static constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
    // Seven digits give at most 9999999, below 2^24, up to which a float holds every integer. They
    // also keep `fraction` within the table. "0.85" becomes 85 / 100. Leading zeros count as
    // digits, so longer texts take the other route.
    if (digits <= 7 && !hasExponent) {
        std::uint32_t mantissa = 0;
        std::size_t fraction = 0;
        bool afterPoint = false;
        for (char c : text) {
            if (c == '.') {
                afterPoint = true;
                continue;
            }
            mantissa = mantissa * 10 + static_cast<std::uint32_t>(c - '0');
            fraction += afterPoint ? 1 : 0;
        }
        float value = static_cast<float>(mantissa) / kPowersOfTen[fraction];
        return negative ? -value : value;
    }

    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports too large and too small with the same code and leaves `value` unset, so
    // the magnitude decides: "1e39" gives 40 and is refused, "1e-60" gives -59 and becomes zero.
    if (error == std::errc::result_out_of_range) {
        // Too small rounds to zero; too large does not fit a float.
        if (decimalMagnitude(text) > 0)
            return std::nullopt;
        value = 0;
    } else if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<bool> convertFlag(std::string_view text)
{
    auto value = convertInteger(text);
    if (!value)
        return std::nullopt;
    // "0" and "-1" are accepted as false, not refused.
    return *value >= 1;
}

std::optional<float> convertWholeNumberFloat(std::string_view text)
{
    // Only text with no characters counts as 0; a single space goes on to convertInteger and is
    // refused.
    if (text.empty())
        return 0.0f;
    auto value = convertInteger(text);
    if (!value)
        return std::nullopt;
    // Integers beyond 2^24 may round: 16777217 becomes 16777216.
    return static_cast<float>(*value);
}

} // namespace novel
