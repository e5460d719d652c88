#pragma once
// The UI font (NOVEL_FONT_PATH) and the installed fonts that draw what it lacks, each
// opened once per pixel size, for measuring and drawing. Face 0 is the UI font; a
// character it has no glyph for goes to the first installed font that has one, found
// through the system's font configuration and kept as a further face of the chain.
// Engine-internal: only engine sources include the font library.
typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontFile;

class FontCache {
public:
    // The UI font at `pixelSize` (clamped to 1..512), or null when the font cannot be
    // opened (logged once).
    static TTF_Font* font(int pixelSize);
    // Face `face` of the chain at `pixelSize`; null for a face that cannot be opened.
    static TTF_Font* font(int face, int pixelSize);
    // The face that draws `codepoint`: 0 when the UI font has it, else the fallback
    // face that has it, or -1 when no installed font has a glyph for it.
    static int faceFor(char32_t codepoint);
    // Whether face `face` has a glyph for `codepoint`.
    static bool provides(int face, char32_t codepoint);
    static bool available();
    // The UI font's file read directly, without starting the font library; null when
    // it is not where the build put it (the chain then takes it from the system's font
    // list) or cannot be read that way.
    static const FontFile* uiFontFile();
};

} // namespace engine
