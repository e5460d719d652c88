#include "app/screen_text.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "kit/choice_highlight.h"
#include "kit/ui_builder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>

namespace novel {

namespace {

// A label or control that fades to nearly nothing is not there for a reader.
constexpr float kVisibleAlpha = 0.05f;
// A wordless control over this share of the view is a tap area, not a button.
constexpr float kTapAreaShare = 0.5f;

struct Placed {
    engine::Rect screen;
    std::size_t order; // tree order, for ties
};

// The conversion to screen may flip an axis, so the box is rebuilt from two opposite corners: y
// values of 700 and 500 give top 500 and height 200. Without a canvas the world rectangle is
// returned as it is.
engine::Rect screenRect(const engine::RectTransform& rect)
{
    auto* canvas = rect.canvas();
    engine::Rect r = rect.worldRect();
    if (!canvas)
        return r;
    engine::Vec2 a = canvas->canvasToScreen({r.x, r.y});
    engine::Vec2 b = canvas->canvasToScreen({r.x + r.width, r.y + r.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Tops at 100 and 106 count as one row, so x decides; at 100 and 109 the smaller y comes first.
bool readingOrder(const Placed& a, const Placed& b)
{
    // Rows: two boxes whose tops are within a few pixels read left to right.
    if (std::abs(a.screen.y - b.screen.y) > 8)
        return a.screen.y < b.screen.y;
    if (a.screen.x != b.screen.x)
        return a.screen.x < b.screen.x;
    return a.order < b.order;
}

std::string trimmed(std::string text)
{
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    // base() points just past the last non-space character. A text of nothing but spaces is
    // already empty here, and this erases nothing.
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

// 3 comes out as "3" when whole and as "3.00" otherwise.
std::string formatValue(float value, bool whole)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, whole ? "%.0f" : "%.2f", value);
    return buffer;
}

bool visibleLabel(const engine::Label& label)
{
    return label.object().activeInHierarchy() && label.enabled() && label.drawnAlpha() > kVisibleAlpha &&
        !trimmed(label.text).empty();
}

struct Walk {
    engine::Engine& engine;
    std::vector<std::pair<Placed, std::string>> texts;
    std::vector<std::pair<Placed, ControlText>> controls;
    engine::Selectable* tapArea = nullptr;
    std::vector<const ChoiceHighlight*> choiceRows;
    float viewArea = 1;
    std::size_t order = 0;

    void visit(engine::Object& object)
    {
        if (!object.activeInHierarchy())
            return;
        if (auto* row = object.getComponent<ChoiceHighlight>(); row && row->enabled())
            choiceRows.push_back(row);
        if (auto* control = object.getComponent<engine::Selectable>(); control && control->enabled()) {
            addControl(object, *control);
            return; // its labels are its caption
        }
        if (auto* label = object.getComponent<engine::Label>(); label && visibleLabel(*label))
            if (auto* rect = object.getComponent<engine::RectTransform>())
                texts.push_back({{screenRect(*rect), order++}, trimmed(label->text)});
        for (auto& child : object.children())
            visit(*child);
    }

    void addControl(engine::Object& object, engine::Selectable& control)
    {
        auto* rect = object.getComponent<engine::RectTransform>();
        if (!rect || !control.isInteractable() || CanvasGroupAlpha(object) <= kVisibleAlpha)
            return;
        // Only what a tap really reaches: not a control under an open panel.
        if (!engine.ui().tapPointFor(control).screen)
            return;
        ControlText c;
        c.control = &control;
        c.name = object.name();
        std::string words;
        // An input field's labels are skipped: its content goes into the state, and its
        // placeholder serves as the words.
        for (auto* label : object.getComponentsInChildren<engine::Label>())
            if (visibleLabel(*label) && !dynamic_cast<engine::InputField*>(&control)) {
                if (!words.empty())
                    words += " ";
                words += trimmed(label->text);
            }
        if (auto* toggle = dynamic_cast<engine::Toggle*>(&control)) {
            c.kind = ControlKind::Toggle;
            c.state = toggle->isOn() ? "on" : "off";
        } else if (auto* slider = dynamic_cast<engine::Slider*>(&control)) {
            c.kind = ControlKind::Slider;
            c.state = formatValue(slider->value(), slider->wholeNumbers);
            c.minValue = slider->minValue;
            c.maxValue = slider->maxValue;
        } else if (auto* field = dynamic_cast<engine::InputField*>(&control)) {
            c.kind = ControlKind::Field;
            c.state = field->text().empty() ? "" : field->displayText();
            if (words.empty())
                words = field->placeholder;
        }
        engine::Rect screen = screenRect(*rect);
        engine::Vec2 view = engine.screenSize();
        // In a 1000x800 view the limit is 400000, so a wordless 1000x500 button is a tap area. It
        // is not listed as a control, and only the first one met is kept.
        if (c.kind == ControlKind::Button && words.empty() &&
            screen.width * screen.height >= kTapAreaShare * viewArea && view.x > 0) {
            if (!tapArea)
                tapArea = &control;
            return;
        }
        c.caption = words.empty() ? captionFromName(c.name) : words;
        // Buttons settle for the caption made from their object name; other kinds are marked so
        // that readScreen looks for a label nearby.
        c.unnamed = words.empty() && c.kind != ControlKind::Button;
        controls.push_back({{screen, order++}, std::move(c)});
    }

    static float CanvasGroupAlpha(const engine::Object& object) { return engine::CanvasGroup::effectiveAlpha(object); }
};

// The open panel drawn last (the one on top), if any.
engine::Object* topmostPanel(engine::Engine& engine)
{
    engine::Object* top = nullptr;
    std::function<void(engine::Object&)> find = [&](engine::Object& o) {
        if (!o.activeInHierarchy())
            return;
        if (o.tag() == ui::kPanelTag && engine::CanvasGroup::effectiveAlpha(o) > kVisibleAlpha)
            top = &o;
        for (auto& child : o.children())
            find(*child);
    };
    for (auto* canvas : engine.ui().canvases())
        find(canvas->object());
    return top;
}

// The text a reader takes as a control's name: on its row to the left, or just above.
const std::string* nameBeside(const engine::Rect& r, const std::vector<std::pair<Placed, std::string>>& texts)
{
    const std::string* best = nullptr;
    float bestDistance = 0;
    for (auto& [textPlaced, text] : texts) {
        const engine::Rect& t = textPlaced.screen;
        bool sameRow = t.y < r.y + r.height && r.y < t.y + t.height && t.x + t.width <= r.x + r.height;
        bool above = t.y + t.height <= r.y + 4 && r.y - (t.y + t.height) < 1.5f * r.height + 20 &&
            t.x < r.x + r.width && r.x < t.x + t.width;
        if (!sameRow && !above)
            continue;
        float distance = sameRow ? r.x - (t.x + t.width) : r.y - (t.y + t.height);
        if (!best || distance < bestDistance) {
            best = &text;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

std::string captionFromName(const std::string& name)
{
    std::string_view rest = name;
    // Longer prefixes come first, or "onClickNewGame" would lose only "on"; as it is, it ends as
    // "New Game". The capital required after the prefix keeps "online" whole.
    for (std::string_view prefix : {"onClick", "OnClick", "on", "On", "click", "Click"})
        if (rest.size() > prefix.size() && rest.starts_with(prefix) &&
            std::isupper((unsigned char)rest[prefix.size()])) {
            rest.remove_prefix(prefix.size());
            break;
        }
    if (rest.size() > 5 && rest.ends_with("Click"))
        rest.remove_suffix(5);
    std::string words;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        char before = i ? rest[i - 1] : ' ';
        // A word starts at a capital after a small letter and wherever digits begin or end:
        // "Slot12b" becomes "Slot 12 b", while "UI" stays together.
        bool boundary = i &&
            ((std::isupper((unsigned char)c) && std::islower((unsigned char)before)) ||
             (std::isdigit((unsigned char)c) && !std::isdigit((unsigned char)before)) ||
             (std::isalpha((unsigned char)c) && std::isdigit((unsigned char)before)));
        if (c == '_') {
            words += ' ';
            continue;
        }
        // An underscore has already left a space, so "Slot_2" gets one space and not two.
        if (boundary && !words.empty() && words.back() != ' ')
            words += ' ';
        words += c;
    }
    return trimmed(words);
}

std::string ScreenText::signature() const
{
    std::string s;
    for (auto& t : texts)
        s += t + '\n';
    // The control characters keep neighbouring fields apart, so name "ab" with an empty caption
    // differs from name "a" with caption "b". Positions and slider limits are not part of the
    // signature.
    s += '\x1f';
    for (auto& c : controls)
        s += c.name + '\x1e' + c.caption + '\x1e' + c.state + '\n';
    s += tapArea ? "tap" : "";
    return s;
}

ScreenText readScreen(engine::Engine& engine)
{
    Walk walk {engine, {}, {}, nullptr, {}, 1, 0};
    engine::Vec2 view = engine.screenSize();
    walk.viewArea = std::max(1.0f, view.x * view.y);
    engine::Object* panel = topmostPanel(engine);
    if (panel)
        walk.visit(*panel);
    else
        for (auto* canvas : engine.ui().canvases())
            walk.visit(canvas->object());
    std::stable_sort(walk.texts.begin(), walk.texts.end(),
                     [](auto& a, auto& b) { return readingOrder(a.first, b.first); });
    std::stable_sort(walk.controls.begin(), walk.controls.end(),
                     [](auto& a, auto& b) { return readingOrder(a.first, b.first); });
    // A slider or field without words of its own is named by the label beside it (on its
    // row, to the left) or just above it, as a reader would take it.
    for (auto& [placed, control] : walk.controls)
        if (control.unnamed)
            if (const std::string* name = nameBeside(placed.screen, walk.texts))
                control.caption = *name;
    // A row of choices is named by its caption (the label that marks the row, or the
    // text beside its first button), and its present choice is marked.
    for (const ChoiceHighlight* row : walk.choiceRows) {
        const int marked = row->markedIndex();
        std::string rowName;
        if (auto* label = row->object().getComponent<engine::Label>(); label && visibleLabel(*label))
            rowName = trimmed(label->text);
        for (int i = 0; i < int(row->choices.size()); ++i) {
            const engine::Image* button = row->choices[std::size_t(i)].button;
            for (auto& [placed, control] : walk.controls) {
                if (!button || &control.control->object() != &button->object())
                    continue;
                if (rowName.empty())
                    if (const std::string* name = nameBeside(placed.screen, walk.texts))
                        rowName = *name;
                control.row = rowName;
                control.chosen = i == marked;
                control.state = control.chosen ? "chosen" : "";
            }
        }
    }
    ScreenText out;
    out.tapArea = walk.tapArea;
    out.panel = panel != nullptr;
    for (auto& [placed, text] : walk.texts)
        if (out.texts.empty() || out.texts.back() != text)
            out.texts.push_back(std::move(text));
    for (auto& [placed, control] : walk.controls)
        out.controls.push_back(std::move(control));
    return out;
}

} // namespace novel
