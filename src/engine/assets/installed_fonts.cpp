// The system's font list through fontconfig (from the window plug-in), read the first
// time it is needed.
#include "engine/assets/installed_fonts.h"

#include "engine/platform/text_library.h"

#include <cstring>

namespace engine {

namespace {

// Empty until the first attempt to start fontconfig, then its result. A failure is kept too, so
// later calls return at once instead of trying again.
std::optional<bool> configured;

bool ready()
{
    if (!configured)
        configured = textLibrary().FcInit() == FcTrue;
    return *configured;
}

} // namespace

// Fontconfig answers with the closest font it has, so the face returned may belong to another
// family than the one named.
std::optional<InstalledFace> InstalledFonts::match(const char* name)
{
    if (!ready())
        return std::nullopt;
    FcPattern* pattern = textLibrary().FcNameParse(reinterpret_cast<const FcChar8*>(name));
    textLibrary().FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must come before the match: they fill the pattern with the
    // configuration's rules and with defaults for whatever is still unset.
    textLibrary().FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    textLibrary().FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    std::optional<InstalledFace> face;
    if (FcPattern* match = textLibrary().FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        int index = 0;
        // The string belongs to the matched pattern, so it is copied into the face before that
        // pattern is destroyed. The index stays 0 if the pattern has none.
        if (textLibrary().FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            textLibrary().FcPatternGetInteger(match, FC_INDEX, 0, &index);
            face = InstalledFace {reinterpret_cast<const char*>(file), index};
        }
        textLibrary().FcPatternDestroy(match);
    }
    textLibrary().FcPatternDestroy(pattern);
    return face;
}

// Sorts the installed fonts by closeness to the sans-serif request and filters them, keeping that
// order, so a caller that takes the first usable face gets the nearest one.
std::vector<InstalledFace> InstalledFonts::covering(char32_t codepoint)
{
    std::vector<InstalledFace> out;
    if (!ready())
        return out;
    FcPattern* pattern = textLibrary().FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    FcCharSet* wanted = textLibrary().FcCharSetCreate();
    textLibrary().FcCharSetAddChar(wanted, FcChar32(codepoint));
    textLibrary().FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    textLibrary().FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    textLibrary().FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    textLibrary().FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Without trimming, fonts that add no characters beyond those earlier in the list stay in it,
    // leaving more candidates for the filters below.
    FcFontSet* sorted = textLibrary().FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcPattern* candidate = sorted->fonts[i];
        FcCharSet* charset = nullptr;
        // The requested character only influences the sorting, so the list can hold fonts without
        // it and each one's own character set is checked.
        if (textLibrary().FcPatternGetCharSet(candidate, FC_CHARSET, 0, &charset) != FcResultMatch ||
            !textLibrary().FcCharSetHasChar(charset, FcChar32(codepoint)))
            continue;
        // Colour fonts hold bitmaps at fixed sizes; the text is drawn in one colour anyway.
        FcBool color = FcFalse;
        if (textLibrary().FcPatternGetBool(candidate, FC_COLOR, 0, &color) == FcResultMatch && color)
            continue;
        FcChar8* format = nullptr;
        // A font that states no format passes; one that states anything but these two outline
        // formats is skipped.
        if (textLibrary().FcPatternGetString(candidate, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
            std::strcmp(reinterpret_cast<const char*>(format), "TrueType") != 0 &&
            std::strcmp(reinterpret_cast<const char*>(format), "CFF") != 0)
            continue;
        FcChar8* file = nullptr;
        if (textLibrary().FcPatternGetString(candidate, FC_FILE, 0, &file) != FcResultMatch)
            continue;
        int index = 0;
        textLibrary().FcPatternGetInteger(candidate, FC_INDEX, 0, &index);
        out.push_back({reinterpret_cast<const char*>(file), index});
    }
    if (sorted)
        textLibrary().FcFontSetDestroy(sorted);
    // The pattern holds its own reference to the character set, so both are released here.
    textLibrary().FcCharSetDestroy(wanted);
    textLibrary().FcPatternDestroy(pattern);
    return out;
}

void InstalledFonts::release()
{
    // Shut down only after a successful start. Clearing the state lets a later call start
    // fontconfig afresh.
    if (configured && *configured)
        textLibrary().FcFini();
    configured.reset();
}

} // namespace engine
