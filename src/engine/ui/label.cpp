/*
 * Works out the size a label's text is drawn at and the height it then needs, and marks the screen
 * changed when a setter brings a new value. preferredHeight() measures at shownFontSize(), so a
 * text shrunk to fit reports its height at the smaller size.
 */
#include "engine/ui/label.h"

#include "engine/core/engine.h"
#include "engine/render/text_layout.h"
#include "engine/ui/rect_transform.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

void Label::setText(std::string value)
{
    if (value == text)
        return;
    text = std::move(value);
    engine().markDirty();
}

void Label::setWholeText(std::string value)
{
    if (value == wholeText)
        return;
    wholeText = std::move(value);
    engine().markDirty();
}

float Label::preferredHeight() const
{
    auto* rt = getComponent<RectTransform>();
    // Without wrapping or a rectangle there is no width to break lines at.
    float width = wrap && rt ? rt->rect().width : std::numeric_limits<float>::infinity();
    return TextMeasure::preferredHeight(text, shownFontSize(), width);
}

int Label::shownFontSize() const
{
    auto* rt = getComponent<RectTransform>();
    // A text being revealed is sized for its whole, so it keeps one size as it appears.
    const std::string& sized = !wholeText.empty() && wholeText.starts_with(text) ? wholeText : text;
    // Fitting needs a minimum between 0 and fontSize, such as 20 for 36, and a box to fit into.
    if (minFontSize <= 0 || minFontSize >= fontSize || !rt || sized.empty())
        return fontSize;
    Rect box = rt->rect();
    return TextMeasure::fittedSize(sized, fontSize, minFontSize, box.width, box.height, wrap);
}

void Label::describe(nlohmann::ordered_json& out) const
{
    out["text"] = text;
    out["fontSize"] = fontSize;
    out["alpha"] = drawnAlpha();
}

} // namespace engine
