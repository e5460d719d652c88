#pragma once
// A structural check of an Ogg file: every page whole and with a correct checksum, and
// every logical stream closed by its end-of-stream page. A file cut short fails it even
// when the cut falls between two pages.
#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace engine {

bool looksLikeOgg(std::span<const std::byte> bytes);
// Nothing when the file is whole; otherwise what is wrong and at which byte.
std::optional<std::string> oggIntegrityError(std::span<const std::byte> bytes);

} // namespace engine
