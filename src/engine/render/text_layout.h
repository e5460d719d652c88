#pragma once
// Text measured with the UI font's real glyph metrics, the same in the window and
// headless: lines broken at spaces to fit a width (a word wider than the line is broken
// between characters), explicit newlines kept. Sizes are in the canvas's units, with
// the font size in the same units.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextLine {
    std::string text;
    float width = 0;
};

struct TextLayout {
    std::vector<TextLine> lines; // none for an empty text
    float width = 0;             // of the widest line
    float height = 0;            // lines * lineHeight
    float lineHeight = 0;
};

class TextMeasure {
public:
    // `wrapWidth` <= 0 lays every paragraph out on one line.
    static TextLayout layout(std::string_view utf8, int fontSize, float wrapWidth);
    static float preferredHeight(std::string_view utf8, int fontSize, float wrapWidth);
    static float lineHeight(int fontSize);
    static float width(std::string_view utf8, int fontSize);
};

// `text` with everything that is not well-formed UTF-8 removed: stray and truncated
// bytes, and surrogate halves, which appear when a text was cut between the two UTF-16
// units of one character.
std::string validUtf8(std::string_view text);

} // namespace engine
