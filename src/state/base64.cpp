/*
 * Both directions pass through a 24-bit group: three bytes are packed into it and cut into four
 * 6-bit digits, or four digits are packed and cut into three bytes. The decode table is the
 * inverse of the alphabet, built at compile time.
 */
#include "state/base64.h"

#include <array>
#include <cstdint>

namespace novel {

namespace {
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> makeDecodeTable()
{
    std::array<int8_t, 256> table {};
    // -1 marks a character that is no digit; '=' is one of these, so misplaced padding fails the
    // ordinary lookup.
    table.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}
constexpr auto kDecode = makeDecodeTable();
} // namespace

std::string base64Encode(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended over the
    // group's upper bits.
    auto at = [&](std::size_t n) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[n])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t group = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        out += kAlphabet[group >> 18 & 63];
        out += kAlphabet[group >> 12 & 63];
        out += kAlphabet[group >> 6 & 63];
        out += kAlphabet[group & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Absent bytes count as zero bits: a lone 'M' (77) gives the digits 19 and 16, hence
        // "TQ==".
        uint32_t group = at(i) << 16 | (rest == 2 ? at(i + 1) << 8 : 0);
        out += kAlphabet[group >> 18 & 63];
        out += kAlphabet[group >> 12 & 63];
        out += rest == 2 ? kAlphabet[group >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        std::size_t digits = last ? 4 - padding : 4;
        uint32_t group = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            int value = 0;
            // Padding places count as zero digits, so the shifts below stay the same for each
            // group; the digit count then tells how many bytes are real, 2 giving one and 3 giving
            // two.
            if (j < digits) {
                value = kDecode[static_cast<unsigned char>(text[i + j])];
                if (value < 0)
                    return std::nullopt;
            }
            group = group << 6 | static_cast<uint32_t>(value);
        }
        out += static_cast<char>(group >> 16 & 0xff);
        if (digits > 2)
            out += static_cast<char>(group >> 8 & 0xff);
        if (digits > 3)
            out += static_cast<char>(group & 0xff);
    }
    return out;
}

} // namespace novel
