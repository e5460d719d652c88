#pragma once
// Error: what went wrong and where (a file, a key, an address), the failure that a
// Result carries in the engine. The story readers' StoryError is the same idea with a
// line and an element for "where".
#include <string>

namespace engine {

struct Error {
    std::string what;  // in words, as it goes into a log line
    std::string where; // what it concerns; empty when nothing in particular

    // "where: what", or just what.
    std::string describe() const { return where.empty() ? what : where + ": " + what; }
};

} // namespace engine
