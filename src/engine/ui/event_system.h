#pragma once
// Routes pointer and keyboard events to UI controls once per frame. A tap goes to the
// topmost object under the pointer that takes taps (any drawn element with
// raycastTarget, or a control), and from there to the nearest control above it; an
// open panel's backdrop is such an element, so it keeps taps from what lies under it.
#include "engine/core/math.h"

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
    explicit UiEventSystem(Engine& engine) : m_engine(engine) {}

    void dispatch();
    void sceneChanged();
    // Forgets every control of objects marked destroyed; the engine calls it before
    // it frees them.
    void dropDestroyed();

    HitResult hitTest(Vec2 screenPoint) const;

    InputField* focus() const { return m_focus; }
    void setFocus(InputField* field);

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

    void pointerDown(Vec2 screen);
    void pointerUp(Vec2 screen);
    void pointerMove(Vec2 screen);
    void wheel(Vec2 screen, float lines);

    void dragScroll(Vec2 screen);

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
};

} // namespace engine
