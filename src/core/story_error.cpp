/*
 * Formats a story error as one line of text and finds the line of a byte offset by counting the
 * newlines before it.
 */
#include "core/story_error.h"

namespace novel {

std::string StoryError::describe() const
{
    std::string out = file;
    if (line > 0)
        out += ":" + std::to_string(line);
    out += ": ";
    out += message;
    return out;
}

int lineAtOffset(std::string_view text, long offset)
{
    if (offset < 0)
        return 0;
    // An offset past the end takes the whole text and so gives its last line.
    std::string_view before = text.substr(0, static_cast<std::size_t>(offset));
    int line = 1;
    for (char c : before)
        line += c == '\n' ? 1 : 0;
    return line;
}

} // namespace novel
