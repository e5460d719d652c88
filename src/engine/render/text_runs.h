#pragma once
// One line of text split into runs that the font library shapes one at a time: each
// run has one face of the font chain, one writing direction and one script, and the
// runs come in the order they are drawn, left to right (right-to-left text reordered
// by the bidirectional algorithm). Measuring and drawing both go through these runs,
// so a line is as wide on screen as it was measured.
// Engine-internal: only engine sources include the font library.
#include <string>
#include <string_view>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct TextRun {
    std::string text; // in reading order; the shaper lays it out in `rightToLeft` order
    int face = 0;
    bool rightToLeft = false;
    char script[5] = "Zyyy"; // ISO 15924 tag for the shaper
};

// The runs of `utf8` (one line, no newline) in drawing order, in a paragraph that runs
// right to left when `rightToLeft` (a line of it may start with a word of the other
// direction).
std::vector<TextRun> visualRuns(std::string_view utf8, bool rightToLeft = false);

// Whether a paragraph reads right to left: its first strong character does.
bool paragraphIsRightToLeft(std::string_view utf8);

// The face of `run` at `pixelSize`, set up for its direction and script; null when
// the face cannot be opened.
TTF_Font* runFont(const TextRun& run, int pixelSize);

// The width of `run` at `pixelSize` in pixels; 0 when it cannot be measured.
int runWidth(const TextRun& run, int pixelSize);

// The characters of `utf8` that no installed font has a glyph for, each once, in the
// order they first appear. Spaces and control characters need none.
std::vector<char32_t> missingGlyphs(std::string_view utf8);

} // namespace engine
