#include "app/text_encoding.h"

#include "core/story_text.h"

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

} // namespace

std::optional<EncodingFault> encodingFault(std::string_view text)
{
    // The encoding as the game's reader takes it: the byte-order mark, else the
    // declaration, else UTF-8.
    const StoryEncoding encoding = storyEncoding(text);
    const std::string_view body = text.substr(encoding.markLength);
    if (encoding.isUtf8()) {
        // The reader takes UTF-8 as it is; a byte that is not UTF-8 would show as
        // nonsense, so the check looks at every byte.
        bool cutShort = false;
        if (auto offset = firstBadUtf8(body, cutShort); offset != std::string_view::npos) {
            offset += encoding.markLength;
            return EncodingFault {lineAt(text, offset),
                                  "byte " + std::to_string(offset) + " is not " + encoding.name +
                                      " text, the encoding the file declares" +
                                      (cutShort ? " (the file ends inside a character)" : "")};
        }
        return std::nullopt;
    }
    std::string decoded;
    if (auto error = decodeStoryBytes({}, encoding, text, decoded))
        return EncodingFault {error->line, error->message};
    return std::nullopt;
}

} // namespace novel
