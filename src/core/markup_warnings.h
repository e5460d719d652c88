#pragma once
// What a story file says that the XML reader accepts without a word but that is almost
// never what its author meant: text after the root element and a second root (neither
// is read), a bare '&' and a predefined entity without its ';' (both shown as written),
// and elements nested far deeper than any the story format has (skipped).
// For the authoring tools; the game reads such files as they are.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace novel {

// No element of a story file lies deeper than a field of a scene or an option inside its
// record, list, series list and root; far past that, what nests is no element the game
// knows, and it skips all of it.
inline constexpr std::size_t kDeepestStoryNesting = 64;

struct MarkupWarning {
    std::size_t offset = 0; // in the text that was scanned
    std::string message;
};

// The ampersands of decoded story text (before it is parsed in place) that start no
// reference: a bare '&', and a predefined entity without its ';'.
std::vector<MarkupWarning> findMarkupWarnings(std::string_view text);
// Where visible text follows the file's last tag (text after the root element that the
// reader drops), if any.
std::optional<std::size_t> textAfterLastTag(std::string_view text);

} // namespace novel
