#pragma once
// StoryError: why a story file could not be read, and where: the resource, the line,
// the element and the text that was refused.
#include <string>

namespace novel {

struct StoryError {
    std::string file;    // resource path, e.g. "XML/chapter_41"
    int line = 0;        // 1-based; 0 when the problem has no place in the file
    std::string element; // element name; empty when the problem is the file itself
    std::string text;    // the refused text, if any
    std::string message; // what went wrong, in words

    // "file:line: message" (the line part left out when it is 0).
    std::string describe() const;
};

} // namespace novel
