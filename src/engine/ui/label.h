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

    void setText(std::string value);
    void setWholeText(std::string value);
    // The height the text needs at this font size inside the label's width.
    float preferredHeight() const;
    void describe(nlohmann::ordered_json& out) const override;
};

} // namespace engine
