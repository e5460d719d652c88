#pragma once
// What a story file says that the XML reader accepts without a word but that is almost
// never what its author meant: text after the root element and a second root (neither
// is read), a bare '&' and a predefined entity without its ';' (both shown as written),
// and elements nested far deeper than any the story format has (skipped).
// For the authoring tools; the game reads such files as they are.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace novel {

struct MarkupWarning {
    std::size_t offset = 0; // in the text that was scanned
    std::string message;
};

// Scans decoded story text (before it is parsed in place).
std::vector<MarkupWarning> findMarkupWarnings(std::string_view text);

} // namespace novel
