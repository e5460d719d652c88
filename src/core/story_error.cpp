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

} // namespace novel
