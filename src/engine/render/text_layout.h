#pragma once
// Text measured with the UI font. (Interim estimate: the platform-services engineer
// replaces this with real glyph metrics.)
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextLine {
    std::string text;
    float width;
};
struct TextLayout {
    std::vector<TextLine> lines;
    float width = 0;
    float height = 0;
    float lineHeight = 0;
};

class TextMeasure {
public:
    static TextLayout layout(std::string_view utf8, int fontSize, float wrapWidth);
    static float preferredHeight(std::string_view utf8, int fontSize, float wrapWidth);
};

} // namespace engine
