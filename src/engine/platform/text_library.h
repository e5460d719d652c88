#pragma once
// The text libraries (fontconfig, HarfBuzz, FriBidi), opened the first time text is laid
// out; text_library.cpp defines the functions the engine calls by their own names.
#include <string>

namespace engine {

// Tests: the sonames opened instead (an empty one keeps the real), to see text laid out
// with a library missing. False once that library has been opened.
bool replaceTextLibrariesForTesting(const std::string& fontconfig, const std::string& harfbuzz,
                                    const std::string& fribidi);

} // namespace engine
