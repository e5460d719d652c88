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

    void setText(std::string value);
    // The height the text needs at this font size inside the label's width.
    float preferredHeight() const;
    void describe(nlohmann::ordered_json& out) const override;
};

} // namespace engine
