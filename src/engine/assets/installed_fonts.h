#pragma once
// The fonts this system offers beyond the UI font, for FontCache's chain: found through
// fontconfig on the desktop, a fixed list shipped with the page in the browser build.
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct InstalledFace {
    std::string path;
    int index = 0; // within a font collection file
    bool operator==(const InstalledFace&) const = default;
};

class InstalledFonts {
public:
    // The installed font that best matches a fontconfig-style `name`, if any.
    static std::optional<InstalledFace> match(const char* name);
    // Scalable, monochrome TrueType or CFF fonts that claim a glyph for `codepoint`,
    // best first.
    static std::vector<InstalledFace> covering(char32_t codepoint);
    // Gives back what reading the system's list held (at exit; keeps leak checks quiet).
    static void release();
};

} // namespace engine
