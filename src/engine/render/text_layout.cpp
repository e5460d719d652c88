#include "engine/render/text_layout.h"

namespace engine {

TextLayout TextMeasure::layout(std::string_view utf8, int fontSize, float wrapWidth)
{
    TextLayout out;
    out.lineHeight = fontSize * 1.2f;
    float charWidth = fontSize * 0.55f;
    float width = 0;
    std::string line;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) == 0x80) { line += char(c); continue; }
        if (c == '\n' || width + charWidth > wrapWidth) {
            out.lines.push_back({line, width});
            line.clear();
            width = 0;
            if (c == '\n') continue;
        }
        line += char(c);
        width += charWidth;
    }
    out.lines.push_back({line, width});
    for (auto& l : out.lines) out.width = l.width > out.width ? l.width : out.width;
    out.height = out.lines.size() * out.lineHeight;
    return out;
}

float TextMeasure::preferredHeight(std::string_view utf8, int fontSize, float wrapWidth) { return layout(utf8, fontSize, wrapWidth).height; }

} // namespace engine
