/*
 * Finds the first place where a text stops being valid in its declared encoding and turns it into
 * a line number and a message. The declared name picks one of two routes: UTF-8 is scanned in
 * place, while other encodings go through iconv, whose converted output is thrown away. Both
 * routes yield a byte offset and a flag for a character cut off by the end, which one shared
 * lambda words as the finding.
 */
#include "app/text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace novel {

namespace {

int lineAt(std::string_view text, std::size_t offset)
{
    return 1 + int(std::count(text.begin(), text.begin() + long(std::min(offset, text.size())), '\n'));
}

// The encoding a story file declares in its XML declaration; UTF-8 when none.
std::string declaredEncoding(std::string_view text)
{
    if (!text.starts_with("<?xml"))
        return "UTF-8";
    auto end = text.find("?>");
    auto declaration = text.substr(0, end);
    auto at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return "UTF-8";
    auto quote = declaration.find_first_of("\"'", at);
    if (quote == std::string_view::npos)
        return "UTF-8";
    // The closing quote must be the same character as the opening one. Without one, the wrapped
    // length makes substr take the rest of the declaration.
    auto close = declaration.find(declaration[quote], quote + 1);
    return std::string(declaration.substr(quote + 1, close - quote - 1));
}

// The offset of the first byte that breaks UTF-8, or npos. Most story files are
// UTF-8, and checked here without a conversion: iconv would copy every byte.
std::size_t firstBadUtf8(std::string_view text, bool& cutShort)
{
    cutShort = false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            // Eight bytes at a time through a run of ASCII, which is most of a story file.
            std::uint64_t word = 0;
            // The mask tests the top bit of all eight bytes; memcpy allows the read at any
            // alignment. A shorter tail goes through the outer loop.
            while (i + 8 <= size && (std::memcpy(&word, bytes + i, 8), (word & 0x8080808080808080u) == 0))
                i += 8;
            continue;
        }
        std::size_t length = lead >= 0xc2 && lead <= 0xdf ? 2
            : lead >= 0xe0 && lead <= 0xef                ? 3
            : lead >= 0xf0 && lead <= 0xf4                ? 4
                                                          : 0;
        if (length == 0)
            return i;
        // Must come before the continuation bytes are read, or a text ending in e2 82 would be
        // read past its end.
        if (i + length > size) {
            cutShort = true;
            return i;
        }
        for (std::size_t k = 1; k < length; ++k)
            if ((bytes[i + k] & 0xc0) != 0x80)
                return i;
        // Overlong three- and four-byte forms, surrogates and code points past U+10FFFF.
        const unsigned char second = bytes[i + 1];
        // For example, ed a0 80 has well-formed continuation bytes but encodes the surrogate
        // U+D800.
        if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f) || (lead == 0xf0 && second < 0x90) ||
            (lead == 0xf4 && second > 0x8f))
            return i;
        i += length;
    }
    return std::string_view::npos;
}

bool isUtf8(std::string encoding)
{
    std::transform(encoding.begin(), encoding.end(), encoding.begin(), [](unsigned char c) { return std::tolower(c); });
    return encoding == "utf-8" || encoding == "utf8";
}

} // namespace

std::optional<EncodingFault> encodingFault(std::string_view text)
{
    const std::string encoding = declaredEncoding(text);
    auto notDecoded = [&](std::size_t offset, bool cutShort) {
        return EncodingFault {lineAt(text, offset),
                              "byte " + std::to_string(offset) + " is not " + encoding +
                                  " text, the encoding the file declares" +
                                  (cutShort ? " (the file ends inside a character)" : "")};
    };
    if (isUtf8(encoding)) {
        bool cutShort = false;
        if (auto offset = firstBadUtf8(text, cutShort); offset != std::string_view::npos)
            return notDecoded(offset, cutShort);
        return std::nullopt;
    }
    iconv_t convert = iconv_open("UTF-8", encoding.c_str());
    if (convert == iconv_t(-1))
        return EncodingFault {1, "the file declares the encoding \"" + encoding + "\", which is not known"};
    std::string input(text);
    char* in = input.data();
    std::size_t inLeft = input.size();
    std::array<char, 4096> buffer;
    std::optional<EncodingFault> fault;
    while (inLeft > 0) {
        char* out = buffer.data();
        std::size_t outLeft = buffer.size();
        // E2BIG only means the buffer is full: iconv has advanced `in` and `inLeft`, so the next
        // pass resumes there with the buffer emptied.
        if (iconv(convert, &in, &inLeft, &out, &outLeft) != std::size_t(-1) || errno == E2BIG)
            continue;
        // On failure `in` stays at the start of the offending sequence, so the difference is its
        // offset; EINVAL marks an incomplete sequence at the end.
        fault = notDecoded(std::size_t(in - input.data()), errno == EINVAL);
        break;
    }
    iconv_close(convert);
    return fault;
}

} // namespace novel
