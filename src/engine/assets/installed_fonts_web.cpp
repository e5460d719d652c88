// The browser build's fonts beyond the UI font: the ones the page ships
// (NOVEL_WEB_FALLBACK_FONTS, comma-separated, in order). Whether a face really has a glyph is asked of
// the face itself by FontCache, as on the desktop.
#include "engine/assets/installed_fonts.h"

#include <string_view>

namespace engine {

std::optional<InstalledFace> InstalledFonts::match(const char*) { return std::nullopt; }

std::vector<InstalledFace> InstalledFonts::covering(char32_t)
{
    std::vector<InstalledFace> out;
    std::string_view list = NOVEL_WEB_FALLBACK_FONTS;
    while (!list.empty()) {
        std::size_t end = list.find(',');
        out.push_back({std::string(list.substr(0, end)), 0});
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    }
    return out;
}

void InstalledFonts::release() {}

} // namespace engine
