#pragma once
// A story file's bytes made into the UTF-8 text its XML reader parses, so that every
// offset and line number is counted in the text an editor shows:
// - the encoding comes from the byte-order mark, else from the XML declaration, else
//   UTF-8; anything but UTF-8 is decoded through iconv (an encoding iconv does not know
//   is an error naming it, as are bytes that are not valid in the declared one);
// - internal general entities declared in the document type (<!ENTITY name "value">)
//   are expanded; a reference to an entity that is neither predefined nor declared is
//   an error with its line, never left in the text.
#include "core/story_error.h"

#include <optional>
#include <string>

namespace novel {

struct StoryText {
    std::string utf8;
    std::optional<StoryError> error; // the file cannot be read as a story; utf8 is then empty
};

StoryText decodeStoryText(const std::string& fileName, std::string bytes);

} // namespace novel
