#pragma once
// StoryError: why a story file could not be read, and where: the resource, the line,
// the element and the text that was refused.
#include <string>
#include <string_view>

namespace novel {

struct StoryError {
    std::string file;    // resource path, e.g. "XML/chapter_41"
    int line = 0;        // 1-based; 0 when the problem has no place in the file
    long offset = -1;    // byte offset of the problem in the file; -1 when it has none
    std::string element; // element name; empty when the problem is the file itself
    std::string text;    // the refused text, if any
    std::string message; // what went wrong, in words

    // "file:line: message" (the line part left out when it is 0).
    std::string describe() const;
};

// The 1-based line of a byte offset in a text.
int lineAtOffset(std::string_view text, long offset);

} // namespace novel
