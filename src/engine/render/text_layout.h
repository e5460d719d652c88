#pragma once
// Text measured with the font chain's real glyph metrics, the same in the window and
// headless: lines broken at spaces, or between characters of scripts written without
// spaces, to fit a width (a word wider than the line is broken between characters),
// explicit newlines kept. Sizes are in the canvas's units, with
// the font size in the same units.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextLine {
    std::string text;
    float width = 0;
    std::size_t begin = 0;    // byte offset in the text as laid out (valid UTF-8, no CR)
    bool rightToLeft = false; // its paragraph reads right to left: it starts at the right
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
    // The layout of `whole` with only its first `shown` characters on the lines (the
    // lines stay as many, later ones empty), so that text appearing bit by bit keeps
    // every word where it will be. A `shown` that is not the start of `whole` is laid
    // out on its own.
    static TextLayout reveal(std::string_view whole, std::string_view shown, int fontSize, float wrapWidth);
    static float preferredHeight(std::string_view utf8, int fontSize, float wrapWidth);
    // Whether preferredHeight() is at most `maxHeight`. Plain text is settled from the UI
    // font file's own advances where they prove that it fits, without starting the font
    // library; anything else is measured.
    static bool fitsHeight(std::string_view utf8, int fontSize, float wrapWidth, float maxHeight);
    static float lineHeight(int fontSize);
    // `utf8` as much of it as the box shows at `fontSize` (wrapped at `wrapWidth`, at
    // most `maxHeight` tall): the whole when it fits, else its longest start that fits
    // with `ellipsis` after it, cut between characters. Lays out only about what the box
    // holds, however long the text.
    static std::string fittingStart(std::string_view utf8, int fontSize, float wrapWidth, float maxHeight,
                                    std::string_view ellipsis = "\u2026");
    // The size a label draws `utf8` at in a `width` x `height` box (its lines wrapped to
    // the width, or on one line each when `wrap` is false): `fontSize`, or the largest
    // smaller size down to `minFontSize` whose layout fits (`minFontSize` when none
    // does; then the text runs out of the box).
    static int fittedSize(std::string_view utf8, int fontSize, int minFontSize, float width, float height,
                          bool wrap = true);
    static float width(std::string_view utf8, int fontSize);
    // The characters of `utf8` that no installed font has a glyph for (drawn as boxes).
    static std::vector<char32_t> missingGlyphs(std::string_view utf8);
};

// `text` with everything that is not well-formed UTF-8 removed: stray and truncated
// bytes, and surrogate halves, which appear when a text was cut between the two UTF-16
// units of one character.
std::string validUtf8(std::string_view text);
// The same with each byte that is not part of a well-formed sequence replaced by U+FFFD,
// so that a reader can see where something was lost.
std::string replacedInvalidUtf8(std::string_view text);

} // namespace engine
