#pragma once
// The conversions from an element's text to a field value. Each returns nothing when
// the text is not accepted; the readers turn that into a content error.
//   integer:            [ws][+|-]digits[ws], fitting 32 bits
//   float:              [ws][+|-]digits[.digits][(e|E)[+|-]digits][ws] (either digit run
//                       around the '.' may be empty, not both), fitting a 32-bit float
//   flag:               an integer; true when >= 1
//   whole-number float: empty text (0), or an integer
// White space is space, tab, line feed, vertical tab, form feed and carriage return.
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace novel {

std::optional<int> convertInteger(std::string_view text);
std::optional<float> convertFloat(std::string_view text);
std::optional<bool> convertFlag(std::string_view text);
std::optional<float> convertWholeNumberFloat(std::string_view text);

// The same conversions on NUL-terminated text, as the story readers hold it: one pass,
// inline, since a chapter file holds hundreds of thousands of values.
inline std::optional<int> convertInteger(const char* text);
inline std::optional<float> convertFloat(const char* text);
inline std::optional<bool> convertFlag(const char* text);
inline std::optional<float> convertWholeNumberFloat(const char* text);

namespace detail {
inline bool isConversionSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool isConversionDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace detail

inline std::optional<int> convertInteger(const char* text)
{
    using detail::isConversionDigit;
    using detail::isConversionSpace;
    // Nearly every value is a few plain digits; nine of them cannot overflow.
    {
        std::uint32_t plain = 0;
        int digits = 0;
        for (; digits < 9 && isConversionDigit(text[digits]); ++digits)
            plain = plain * 10 + static_cast<std::uint32_t>(text[digits] - '0');
        if (digits > 0 && text[digits] == '\0')
            return static_cast<int>(plain);
    }
    const char* p = text;
    while (isConversionSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (!isConversionDigit(*p))
        return std::nullopt;
    constexpr std::int64_t kLimit = std::int64_t {std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (; isConversionDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        if (value > kLimit)
            return std::nullopt;
    }
    while (isConversionSpace(*p))
        ++p;
    if (*p != '\0')
        return std::nullopt;
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

inline std::optional<float> convertFloat(const char* text)
{
    using detail::isConversionDigit;
    using detail::isConversionSpace;
    // Short plain decimals ("0.85", "-1.5"): mantissa and power of ten are both exact
    // floats, so one float division rounds correctly. Anything else takes the general
    // route.
    static constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
    const char* p = text;
    while (isConversionSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    std::uint32_t mantissa = 0;
    int digits = 0;
    int fraction = 0;
    for (; isConversionDigit(*p) && digits < 8; ++p, ++digits)
        mantissa = mantissa * 10 + static_cast<std::uint32_t>(*p - '0');
    if (*p == '.')
        for (++p; isConversionDigit(*p) && digits < 8; ++p, ++digits, ++fraction)
            mantissa = mantissa * 10 + static_cast<std::uint32_t>(*p - '0');
    while (isConversionSpace(*p))
        ++p;
    if (*p == '\0' && digits > 0 && digits <= 7) {
        float value = static_cast<float>(mantissa) / kPowersOfTen[fraction];
        return negative ? -value : value;
    }
    return convertFloat(std::string_view(text));
}

inline std::optional<bool> convertFlag(const char* text)
{
    auto value = convertInteger(text);
    if (!value)
        return std::nullopt;
    return *value >= 1;
}

inline std::optional<float> convertWholeNumberFloat(const char* text)
{
    if (*text == '\0')
        return 0.0f;
    auto value = convertInteger(text);
    if (!value)
        return std::nullopt;
    return static_cast<float>(*value);
}

} // namespace novel
