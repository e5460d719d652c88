// UiEventSystem: the keyboard focus, moved by Tab, the arrows and a pad's d-pad, and
// the ring that shows it.
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

namespace {

constexpr std::string_view kRingName = "FocusRing";
constexpr int kRingCanvasOrder = 10000; // above every screen's canvases
constexpr float kRingWidth = 5;         // canvas units
constexpr float kSliderStep = 0.05f;    // of the slider's range, per arrow press
constexpr Color kRingColor = Color::rgb(255, 214, 110);

// One edge of the ring: a thin image the ring's canvas places around the focus.
void addEdge(Object& ring, const char* name)
{
    Object& edge = ring.createChild(name);
    edge.addComponent<RectTransform>();
    auto& image = edge.addComponent<Image>();
    image.color = kRingColor;
    // The ring is drawn above the controls, so an edge that took taps would be the target hitTest
    // finds there.
    image.raycastTarget = false;
}

} // namespace

// Walks the active objects of each canvas and keeps the enabled, focusable, interactable controls
// for which tapPointFor finds a point, so a control fully covered by an open panel is left out.
// Each candidate can cost up to 37 hit tests, and the list is built anew on every call.
std::vector<Selectable*> UiEventSystem::focusOrder() const
{
    struct Placed {
        Selectable* control;
        Rect rect;
    };
    std::vector<Placed> placed;
    std::function<void(Object&)> gather = [&](Object& o) {
        if (o.isDestroyed() || !o.activeSelf())
            return;
        if (auto* s = o.getComponent<Selectable>(); s && s->enabled() && s->keyboardFocusable && s->isInteractable())
            if (tapPointFor(*s).screen)
                if (auto* rt = o.getComponent<RectTransform>())
                    placed.push_back({s, rt->worldRect()});
        for (auto& child : o.children())
            gather(*child);
    };
    for (Canvas* canvas : canvases())
        gather(canvas->object());
    // Reading order: controls whose tops lie within half a row of each other share a
    // row, read left to right.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        // The smaller height sets the tolerance. With heights 40 and 60 it is 20: tops at 100 and
        // 115 are compared by x, tops at 100 and 130 by y.
        float rowTolerance = 0.5f * std::min(a.rect.height, b.rect.height);
        if (std::abs(a.rect.y - b.rect.y) > rowTolerance)
            return a.rect.y < b.rect.y;
        return a.rect.x < b.rect.x;
    });
    std::vector<Selectable*> out;
    for (auto& p : placed)
        out.push_back(p.control);
    return out;
}

// Keeps the keyboard focus and the text focus in step: a field that gets the one asks for the
// other, and any other control, or null, ends a running edit. Setting the same control again does
// nothing, so the listener is not called twice.
void UiEventSystem::setKeyFocus(Selectable* control)
{
    if (m_keyFocus == control)
        return;
    m_keyFocus = control;
    // Typing goes to a focused field; moving away from one ends its edit.
    if (auto* field = dynamic_cast<InputField*>(control))
        field->focus();
    else if (m_focus)
        m_focus->endEdit();
    m_engine.markDirty();
    if (control && m_keyFocusListener)
        m_keyFocusListener(*control);
}

void UiEventSystem::moveKeyFocus(int steps)
{
    auto order = focusOrder();
    // With nothing reachable the focus is dropped rather than left on a control that cannot be
    // tapped.
    if (order.empty()) {
        setKeyFocus(nullptr);
        return;
    }
    auto at = std::find(order.begin(), order.end(), m_keyFocus);
    // The hint counts only while the current focus is null or no longer reachable, and the steps
    // are then ignored.
    if (at == order.end() && m_keyFocusHint && std::find(order.begin(), order.end(), m_keyFocusHint) != order.end()) {
        setKeyFocus(m_keyFocusHint);
        return;
    }
    int n = int(order.size());
    int index;
    // Without a place in the order, moving forward starts at the first control and moving back at
    // the last. Otherwise the index wraps; the extra + n is needed because % keeps the sign in
    // C++: with 5 controls, one step back from 0 gives -1, then 4.
    if (at == order.end())
        index = steps > 0 ? 0 : n - 1;
    else
        index = ((int(at - order.begin()) + steps) % n + n) % n;
    setKeyFocus(order[std::size_t(index)]);
}

void UiEventSystem::dispatchKeys()
{
    Input& input = m_engine.input();
    // A control that went out of sight (its panel closed) loses the focus.
    if (m_keyFocus && (!m_keyFocus->object().activeInHierarchy() || !m_keyFocus->isInteractable()))
        m_keyFocus = nullptr;
    if (input.getKeyDown(Key::Tab))
        moveKeyFocus(input.shiftHeld() ? -1 : 1);
    // Read after Tab has acted, so the slider and the text focus are those of the newly focused
    // control. While a field is being edited the arrow keys do not move the focus, but the pad's
    // d-pad still does.
    auto* slider = dynamic_cast<Slider*>(m_keyFocus);
    const bool arrows = m_arrowNavigation && !m_focus;
    if (input.getKeyDown(Key::PadDown) || input.getKeyDown(Key::PadRight) || (arrows && input.getKeyDown(Key::Down)))
        moveKeyFocus(1);
    if (input.getKeyDown(Key::PadUp) || input.getKeyDown(Key::PadLeft) || (arrows && input.getKeyDown(Key::Up)))
        moveKeyFocus(-1);
    if (arrows && (input.getKeyDown(Key::Left) || input.getKeyDown(Key::Right))) {
        // Right wins if both went down in the same frame. On a slider from 0 to 10 one press moves
        // the value by 0.05 * 10 = 0.5.
        const int direction = input.getKeyDown(Key::Right) ? 1 : -1;
        if (slider)
            slider->setValue(slider->value() + direction * kSliderStep * (slider->maxValue - slider->minValue));
        else
            moveKeyFocus(direction);
    }
    // While a field is being edited Return belongs to it, and with Alt held the key is left alone.
    if (m_keyFocus && !m_focus && !input.altHeld() && (input.getKeyDown(Key::Return) || input.getKeyDown(Key::PadA))) {
        Selectable* pressed = m_keyFocus;
        // Set before the tap, so code that the tap runs already sees the key as taken.
        m_activateKeyTaken = true;
        if (auto* rt = pressed->getComponent<RectTransform>())
            pressed->onTap(rt->worldRect().center());
        // The tap may have destroyed the focused control, and placeFocusRing is about to read it.
        dropDestroyed();
    }
    placeFocusRing();
}

void UiEventSystem::placeFocusRing()
{
    // A focused control under a message or a panel keeps the focus, but its ring (drawn
    // above every screen) must not show through what covers it.
    if (!m_keyFocus || !tapPointFor(*m_keyFocus).screen) {
        if (m_ring && m_ring->activeSelf())
            m_ring->setActive(false);
        return;
    }
    auto* target = m_keyFocus->getComponent<RectTransform>();
    Canvas* canvas = target ? target->canvas() : nullptr;
    if (!canvas)
        return;
    if (!m_ring) {
        m_ring = &m_engine.createObject(std::string(kRingName));
        auto& ringCanvas = m_ring->addComponent<Canvas>();
        ringCanvas.sortingOrder = kRingCanvasOrder;
        m_ring->addComponent<RectTransform>();
        for (const char* edge : {"Top", "Bottom", "Left", "Right"})
            addEdge(*m_ring, edge);
    }
    Object* ring = m_ring;
    ring->setActive(true);
    auto* ringCanvas = ring->getComponent<Canvas>();
    ringCanvas->referenceResolution = canvas->referenceResolution;
    ringCanvas->tallReferenceResolution = canvas->tallReferenceResolution;
    ringCanvas->matchWidthOrHeight = canvas->matchWidthOrHeight;
    const Rect r = target->worldRect();
    const float w = kRingWidth;
    const Rect edges[] = {{r.x - w, r.y - w, r.width + 2 * w, w},
                          {r.x - w, r.y + r.height, r.width + 2 * w, w},
                          {r.x - w, r.y, w, r.height},
                          {r.x + r.width, r.y, w, r.height}};
    int i = 0;
    for (const char* name : {"Top", "Bottom", "Left", "Right"}) {
        if (Object* edge = ring->findChild(name))
            edge->getComponent<RectTransform>()->place({0, 0}, {edges[i].x, edges[i].y},
                                                       {edges[i].width, edges[i].height});
        ++i;
    }
}

} // namespace engine
