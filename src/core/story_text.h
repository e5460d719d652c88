#pragma once
// A story file's bytes made into the UTF-8 text its XML reader parses, so that every
// offset and line number is counted in the text an editor shows:
// - the encoding comes from the byte-order mark, else from the XML declaration, else
//   UTF-8; anything but UTF-8 is decoded through iconv (an encoding iconv does not know
//   is an error naming it, as are bytes that are not valid in the declared one);
// - internal general entities declared in the document type (<!ENTITY name "value">)
//   are expanded; a reference to an entity that is neither predefined nor declared is
//   an error with its line, never left in the text. Expansion is bounded: references
//   nest at most kMaxEntityDepth deep, and the text grows by at most
//   kMaxEntityGrowthFactor times the file's size and never by more than
//   kMaxEntityGrowthBytes, so that a page of nested references cannot make gigabytes;
// - line ends are made line feeds (a carriage return alone ends a line too).
#include "core/story_error.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace novel {

inline constexpr std::size_t kMaxEntityDepth = 8;
inline constexpr std::size_t kMaxEntityGrowthFactor = 64;
inline constexpr std::size_t kMaxEntityGrowthBytes = std::size_t(32) << 20;

struct StoryText {
    std::string utf8;
    // Offsets in utf8 of the line feeds that entity values brought in: they are not
    // line ends of the file, and line numbers leave them out.
    std::vector<std::size_t> addedLineBreaks;
    std::optional<StoryError> error; // the file cannot be read as a story; utf8 is then empty
};

StoryText decodeStoryText(const std::string& fileName, std::string bytes);

// The encoding the reader takes a story file's bytes to be in (the first step of
// decodeStoryText), with the length of its byte-order mark.
struct StoryEncoding {
    std::string name;
    std::size_t markLength = 0;
    bool isUtf8() const;
};
StoryEncoding storyEncoding(std::string_view bytes);

// Decodes a file's `bytes` (after the mark) from `encoding`, which is not UTF-8, into
// UTF-8 `out`, as the reader does. An error names the encoding, the line, and (as its
// offset, counted in `bytes`) the byte that does not decode.
std::optional<StoryError> decodeStoryBytes(const std::string& fileName, const StoryEncoding& encoding,
                                           std::string_view bytes, std::string& out);

} // namespace novel
