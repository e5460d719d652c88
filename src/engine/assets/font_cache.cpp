// The font chain: the UI font first, then installed fonts picked through fontconfig
// for characters it lacks. A face joins the chain the first time a character needs it
// and stays; the choice for each character is remembered, so the system's font list is
// asked once per character that no face of the chain has.
#include "engine/assets/font_cache.h"

#include "engine/assets/font_file.h"
#include "engine/core/debug_log.h"
#include "engine/platform/text_library.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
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

struct Face {
    std::string path;
    int index = 0; // within a font collection file
};

// The font library, the chain's faces and the fonts opened so far, closed when the
// program ends.
struct Fonts {
    bool started = false;
    bool failed = false;            // the UI font cannot be opened: no text at all
    std::optional<bool> configured; // the system's font list, read when first needed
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
            if (auto found = systemFont("DejaVu Sans:style=Book"))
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
        if (configured && *configured)
            textLibrary().FcFini();
    }

    // The file of the installed font that best matches `name`, if any.
    std::optional<Face> systemFont(const char* name)
    {
        if (!configured)
            configured = textLibrary().FcInit() == FcTrue;
        if (!*configured)
            return std::nullopt;
        FcPattern* pattern = textLibrary().FcNameParse(reinterpret_cast<const FcChar8*>(name));
        textLibrary().FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        textLibrary().FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        textLibrary().FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        std::optional<Face> face;
        if (FcPattern* match = textLibrary().FcFontMatch(nullptr, pattern, &result)) {
            FcChar8* file = nullptr;
            int index = 0;
            if (textLibrary().FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                textLibrary().FcPatternGetInteger(match, FC_INDEX, 0, &index);
                face = Face {reinterpret_cast<const char*>(file), index};
            }
            textLibrary().FcPatternDestroy(match);
        }
        textLibrary().FcPatternDestroy(pattern);
        return face;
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

    // The first scalable, monochrome installed font with a glyph for `codepoint`, as a
    // face of the chain (added if new); -1 when there is none.
    int lookUp(char32_t codepoint)
    {
        // Text the UI font draws whole never pays for reading the system's font list.
        if (!configured)
            configured = textLibrary().FcInit() == FcTrue;
        if (!*configured)
            return -1;
        FcPattern* pattern = textLibrary().FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
        FcCharSet* wanted = textLibrary().FcCharSetCreate();
        textLibrary().FcCharSetAddChar(wanted, FcChar32(codepoint));
        textLibrary().FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
        textLibrary().FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        textLibrary().FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        textLibrary().FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcFontSet* sorted = textLibrary().FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
        int chosen = -1;
        for (int i = 0; sorted && i < sorted->nfont && chosen < 0; ++i)
            chosen = acceptable(sorted->fonts[i], codepoint);
        if (sorted)
            textLibrary().FcFontSetDestroy(sorted);
        textLibrary().FcCharSetDestroy(wanted);
        textLibrary().FcPatternDestroy(pattern);
        return chosen;
    }

    // The chain face for the font `candidate` when it can draw `codepoint`, else -1.
    int acceptable(FcPattern* candidate, char32_t codepoint)
    {
        FcCharSet* charset = nullptr;
        if (textLibrary().FcPatternGetCharSet(candidate, FC_CHARSET, 0, &charset) != FcResultMatch ||
            !textLibrary().FcCharSetHasChar(charset, FcChar32(codepoint)))
            return -1;
        // Colour fonts hold bitmaps at fixed sizes; the text is drawn in one colour anyway.
        FcBool color = FcFalse;
        if (textLibrary().FcPatternGetBool(candidate, FC_COLOR, 0, &color) == FcResultMatch && color)
            return -1;
        FcChar8* format = nullptr;
        if (textLibrary().FcPatternGetString(candidate, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
            std::strcmp(reinterpret_cast<const char*>(format), "TrueType") != 0 &&
            std::strcmp(reinterpret_cast<const char*>(format), "CFF") != 0)
            return -1;
        FcChar8* file = nullptr;
        if (textLibrary().FcPatternGetString(candidate, FC_FILE, 0, &file) != FcResultMatch)
            return -1;
        int index = 0;
        textLibrary().FcPatternGetInteger(candidate, FC_INDEX, 0, &index);
        Face face {reinterpret_cast<const char*>(file), index};
        for (std::size_t i = 0; i < faces.size(); ++i)
            if (faces[i].path == face.path && faces[i].index == face.index)
                return has(int(i), codepoint) ? int(i) : -1;
        faces.push_back(face);
        int added = int(faces.size()) - 1;
        if (has(added, codepoint))
            return added;
        faces.pop_back();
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
