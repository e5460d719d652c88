#pragma once
// Routes pointer and keyboard events to UI controls once per frame. A tap goes to the
// topmost object under the pointer that takes taps (any drawn element with
// raycastTarget, or a control), and from there to the nearest control above it; an
// open panel's backdrop is such an element, so it keeps taps from what lies under it.
#include "engine/core/math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Canvas;
class Engine;
class InputField;
class Object;
class Selectable;
class ScrollView;

struct HitResult {
    Object* target = nullptr;      // topmost element that takes taps
    Selectable* control = nullptr; // the control that would get the tap, if interactable
    ScrollView* scrollView = nullptr;
    Canvas* canvas = nullptr;
    Vec2 canvasPoint;
};

class UiEventSystem {
public:
    explicit UiEventSystem(Engine& engine);
    ~UiEventSystem();

    void dispatch();
    void sceneChanged();
    // Forgets every control of objects marked destroyed; the engine calls it before
    // it frees them.
    void dropDestroyed();

    HitResult hitTest(Vec2 screenPoint) const;

    InputField* focus() const { return m_focus; }
    void setFocus(InputField* field);

    // Keyboard focus (event_system_focus.cpp): Tab and Shift+Tab, the arrows and a
    // game controller's d-pad move it over the reachable controls in reading order
    // (rows top to bottom, left to right); Return or the pad's A presses the focused
    // control; a ring is drawn around it. Null until a key first moves it.
    Selectable* keyFocus() const { return m_keyFocus; }
    void setKeyFocus(Selectable* control);
    // Moves the focus `steps` controls on (negative: back) in reading order. With no
    // focus yet it goes to the hint when that is reachable (a choice's first option).
    void moveKeyFocus(int steps);
    void setKeyFocusHint(Selectable* control) { m_keyFocusHint = control; }
    // Whether this frame's Return (or pad A) pressed a control or submitted a field, so
    // a screen does not act on it as well.
    bool activateKeyTaken() const { return m_activateKeyTaken; }
    // The controls a tap can reach now, in reading order.
    std::vector<Selectable*> focusOrder() const;
    // The arrow keys move the focus unless the screen uses them itself (the play screen
    // outside its panels); set every frame by such a screen, reset by a scene change.
    void setArrowNavigation(bool on) { m_arrowNavigation = on; }
    // Called with the newly focused control (for reading it aloud).
    void setKeyFocusListener(std::function<void(Selectable&)> listener) { m_keyFocusListener = std::move(listener); }

    // For automation: a screen point where a tap reaches `control`, or why there is none
    // ("hidden", "not interactable", "covered by <name>").
    struct TapPoint {
        std::optional<Vec2> screen;
        std::string refusal;
    };
    TapPoint tapPointFor(Selectable& control) const;

    // Every canvas in draw order (lowest sorting order first, then tree order).
    std::vector<Canvas*> canvases() const;

private:
    class HitIndex;
    // The elements that take taps, gathered again only once the tree has changed.
    const HitIndex& hitIndex() const;

    void pointerDown(Vec2 screen);
    void pointerUp(Vec2 screen);
    void pointerMove(Vec2 screen);
    void wheel(Vec2 screen, float lines);

    void dragScroll(Vec2 screen);
    void dispatchKeys();
    void placeFocusRing();

    Engine& m_engine;
    // A press on a scroll view drags its content once the pointer has moved far enough;
    // the control under the press then gets no tap.
    ScrollView* m_dragView = nullptr;
    Vec2 m_dragOrigin;
    Vec2 m_dragLast; // canvas units
    bool m_dragging = false;
    Selectable* m_pressed = nullptr;
    Selectable* m_hovered = nullptr;
    InputField* m_focus = nullptr;
    Selectable* m_keyFocus = nullptr;
    Selectable* m_keyFocusHint = nullptr;
    bool m_activateKeyTaken = false;
    bool m_arrowNavigation = true;
    Object* m_ring = nullptr; // the focus ring's canvas object, made when first needed
    std::function<void(Selectable&)> m_keyFocusListener;
    mutable std::unique_ptr<HitIndex> m_hitIndex;
    mutable std::uint64_t m_hitIndexRevision = 0;
};

} // namespace engine
