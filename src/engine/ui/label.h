#pragma once
// A text label: UTF-8 text in the UI font, wrapped inside its rectangle.
#include "engine/ui/graphic.h"

#include <string>

namespace engine {

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Label : public CloneableComponent<Label, Graphic> {
public:
    Label() { raycastTarget = false; }

    std::string text;
    int fontSize = 36;
    TextAlign alignment = TextAlign::TopLeft;
    bool wrap = true;
    // When `text` is the start of this, lines break as they will for the whole of it,
    // so words stay put while the rest appears (a line printing letter by letter).
    std::string wholeText;
    // Above 0, a text too big for the box at `fontSize` is drawn smaller, down to this
    // size, so that a long name still fits a one-line plate (a revealed text is sized
    // for its whole).
    int minFontSize = 0;

    void setText(std::string value);
    void setWholeText(std::string value);
    // The height the text needs at this font size inside the label's width.
    float preferredHeight() const;
    // The size the text is drawn at: `fontSize`, or smaller within `minFontSize` to fit.
    int shownFontSize() const;
    void describe(nlohmann::ordered_json& out) const override;
};

} // namespace engine
