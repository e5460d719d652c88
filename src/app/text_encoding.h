#pragma once
// Whether a story file's bytes decode in the encoding the game's reader takes them to be
// in (core/story_text.h: byte-order mark, declaration, else UTF-8), through the
// reader's own decoder: the first byte that does not, as a finding.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace novel {

struct EncodingFault {
    int line = 0; // of the first byte that does not decode
    std::string message;
};

// Nothing when the whole text decodes.
std::optional<EncodingFault> encodingFault(std::string_view text);

// What the check found in each file already in memory, by the file's path (lexically
// normal), so that a file is read once.
using EncodingChecks = std::map<std::filesystem::path, std::optional<EncodingFault>>;

} // namespace novel
