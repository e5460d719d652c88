// The font chain: the UI font first, then installed fonts (installed_fonts.h) picked
// for characters it lacks. A face joins the chain the first time a character needs it
// and stays; the choice for each character is remembered, so the system's font list is
// asked once per character that no face of the chain has.
#include "engine/assets/font_cache.h"

#include "engine/assets/font_file.h"
#include "engine/assets/installed_fonts.h"
#include "engine/core/debug_log.h"
#include "engine/platform/text_library.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Glyph coverage is asked of each face at this size; it does not depend on the size.
constexpr int kCoverageSize = 16;

using Face = InstalledFace;

// The font library, the chain's faces and the fonts opened so far, closed when the
// program ends.
struct Fonts {
    bool started = false;
    bool failed = false; // the UI font cannot be opened: no text at all
    std::vector<Face> faces {{NOVEL_FONT_PATH, 0}};
    std::map<std::pair<int, int>, TTF_Font*> opened; // (face, size)
    std::unordered_map<char32_t, int> faceOf;

    Fonts()
    {
        started = sdl().TTF_Init() == 0;
        if (!started)
            DebugLog::log(std::string("Font library could not start: ") + sdl().SDL_GetError());
        // The UI font where the build found it, else wherever this system keeps it (an
        // installed game on another layout), found through the system's font list.
        std::error_code ignored;
        if (!std::filesystem::exists(faces[0].path, ignored))
            if (auto found = InstalledFonts::match("DejaVu Sans:style=Book"))
                faces[0] = *found;
    }
    ~Fonts()
    {
        for (auto& [key, font] : opened)
            if (font)
                sdl().TTF_CloseFont(font);
        if (started)
            sdl().TTF_Quit();
        // The system's font list is held until here; giving it back keeps leak checks quiet.
        InstalledFonts::release();
    }

    TTF_Font* open(int face, int pixelSize)
    {
        if (!started || failed || face < 0 || face >= int(faces.size()))
            return nullptr;
        pixelSize = std::clamp(pixelSize, 1, 512);
        auto key = std::make_pair(face, pixelSize);
        if (auto found = opened.find(key); found != opened.end())
            return found->second;
        const Face& f = faces[std::size_t(face)];
        TTF_Font* font = sdl().TTF_OpenFontIndex(f.path.c_str(), pixelSize, f.index);
        if (!font) {
            DebugLog::log("Font could not be opened: " + f.path + " (" + sdl().SDL_GetError() + ")");
            if (face == 0) {
                failed = true;
                return nullptr;
            }
        }
        opened.emplace(key, font);
        return font;
    }

    bool has(int face, char32_t codepoint)
    {
        TTF_Font* font = open(face, kCoverageSize);
        return font && sdl().TTF_GlyphIsProvided32(font, Uint32(codepoint)) != 0;
    }

    // The first installed font with a glyph for `codepoint`, as a face of the chain
    // (added if new); -1 when there is none. Text the UI font draws whole never pays
    // for reading the system's font list.
    int lookUp(char32_t codepoint)
    {
        for (const Face& face : InstalledFonts::covering(codepoint)) {
            auto known = std::find(faces.begin(), faces.end(), face);
            if (known != faces.end()) {
                if (has(int(known - faces.begin()), codepoint))
                    return int(known - faces.begin());
                continue;
            }
            faces.push_back(face);
            int added = int(faces.size()) - 1;
            if (has(added, codepoint))
                return added;
            faces.pop_back();
        }
        return -1;
    }

    int faceFor(char32_t codepoint)
    {
        if (auto found = faceOf.find(codepoint); found != faceOf.end())
            return found->second;
        int face = -1;
        for (int i = 0; i < int(faces.size()) && face < 0; ++i)
            if (has(i, codepoint))
                face = i;
        if (face < 0 && !failed)
            face = lookUp(codepoint);
        faceOf.emplace(codepoint, face);
        return face;
    }
};

Fonts& fonts()
{
    static Fonts instance;
    return instance;
}

} // namespace

TTF_Font* FontCache::font(int pixelSize) { return fonts().open(0, pixelSize); }

TTF_Font* FontCache::font(int face, int pixelSize) { return fonts().open(face, pixelSize); }

int FontCache::faceFor(char32_t codepoint) { return fonts().faceFor(codepoint); }

bool FontCache::provides(int face, char32_t codepoint) { return fonts().has(face, codepoint); }

bool FontCache::available() { return font(16) != nullptr; }

const FontFile* FontCache::uiFontFile()
{
    // Kept apart from the chain above, which starts the font library when first used.
    static const std::optional<FontFile> file = []() -> std::optional<FontFile> {
        std::error_code ignored;
        if (!std::filesystem::exists(NOVEL_FONT_PATH, ignored))
            return std::nullopt;
        return FontFile::read(NOVEL_FONT_PATH);
    }();
    return file ? &*file : nullptr;
}

} // namespace engine
