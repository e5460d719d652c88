#pragma once
// The UI font (NOVEL_FONT_PATH) opened once per pixel size, for measuring and drawing.
// Engine-internal: only engine sources include the font library.
typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontCache {
public:
    // The font at `pixelSize` (clamped to 1..512), or null when the font cannot be
    // opened (logged once).
    static TTF_Font* font(int pixelSize);
    static bool available();
};

} // namespace engine
