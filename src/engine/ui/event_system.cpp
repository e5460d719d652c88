/*
 * Turns queued pointer and key input into calls on controls, and answers which element lies under
 * a screen point. Each pointer event in dispatch() goes to a handler that hit-tests through a
 * cached index of the elements taking taps. The handlers share the pressed and hovered controls,
 * the dragged scroll view and the focused field, so a press is remembered until its release or
 * until a scroll takes it over. These are raw pointers, cleared after every event if their object
 * was destroyed. Keys come after all pointer events, so typing goes to the field focused by the
 * latest click.
 */
#include "engine/ui/event_system.h"

#include "engine/core/engine.h"
#include "engine/core/tree_revision.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// An inactive object hides its whole subtree from the walk, while a disabled Canvas is only left
// out itself and its children are still searched.
void gatherCanvases(Object& o, std::vector<Canvas*>& out)
{
    if (o.isDestroyed() || !o.activeSelf())
        return;
    if (auto* c = o.getComponent<Canvas>(); c && c->enabled())
        out.push_back(c);
    for (auto& child : o.children())
        gatherCanvases(*child, out);
}

bool takesTaps(const Object& o)
{
    for (auto& c : o.components())
        if (c->enabled() && c->takesTaps())
            return true;
    return false;
}

} // namespace

std::vector<Canvas*> UiEventSystem::canvases() const
{
    std::vector<Canvas*> out;
    for (auto* root : m_engine.roots())
        gatherCanvases(*root, out);
    // Lowest sorting order first; the stable sort keeps canvases of equal order in tree order.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

// The elements that take taps on every canvas, gathered in one walk of the tree and
// kept while the tree keeps its shape (see TreeRevision). Only which elements there are
// and their order is kept: rectangles, groups and controls are read at every hit, so
// moving, fading or switching a control off needs no new walk.
class UiEventSystem::HitIndex {
public:
    explicit HitIndex(const UiEventSystem& events)
    {
        // One walk: each canvas found opens a layer, and an element joins the layer of
        // every canvas above it (a nested canvas's elements are its outer one's too).
        std::vector<std::size_t> open;
        for (auto* root : events.m_engine.roots())
            gather(*root, open);
        // Highest canvas first, the later in the tree first among equals: the first
        // layer with a hit wins.
        std::stable_sort(m_layers.begin(), m_layers.end(), [](const Layer& a, const Layer& b) {
            return a.canvas->sortingOrder < b.canvas->sortingOrder;
        });
        // Reversing the ascending stable sort also flips ties: orders 0, 1, 1 for A, B, C come out
        // as C, B, A.
        std::reverse(m_layers.begin(), m_layers.end());
    }

    HitResult hit(Vec2 screenPoint) const
    {
        HitResult result;
        for (const Layer& layer : m_layers) {
            Vec2 p = layer.canvas->screenToCanvas(screenPoint);
            // The last in draw order is on top (later children over earlier ones). The
            // group test walks every ancestor, so it comes only for elements under the point.
            Object* best = nullptr;
            for (auto it = layer.elements.rbegin(); it != layer.elements.rend() && !best; ++it)
                if (it->rect->worldRect().contains(p) && CanvasGroup::effectiveBlocksRaycasts(*it->object))
                    best = it->object;
            // With nothing hit on this canvas the next lower one is tried. Once an element is hit
            // the search ends here, even if it has no control, so a plain panel that takes taps
            // shields the canvases below it.
            if (!best)
                continue;
            result.target = best;
            result.canvas = layer.canvas;
            result.canvasPoint = p;
            // The nearest enabled Selectable at or above the element takes the hit, so a label
            // inside a button hits the button. The walk stops there, which may be before any
            // scroll view was met.
            for (Object* o = best; o; o = o->parent()) {
                if (!result.control)
                    if (auto* s = o->getComponent<Selectable>(); s && s->enabled()) {
                        result.control = s;
                        break;
                    }
                if (!result.scrollView)
                    if (auto* sv = o->getComponent<ScrollView>())
                        result.scrollView = sv;
            }
            // Cleared only after the walk, so a control that is not interactable absorbs the press
            // instead of passing it to a Selectable further up.
            if (result.control && !result.control->isInteractable())
                result.control = nullptr;
            // Looks again from the element for the nearest scroll view, past the control, so that
            // a drag begun on a button in a list can scroll the list.
            for (Object* o = best; o && !result.scrollView; o = o->parent())
                if (auto* sv = o->getComponent<ScrollView>())
                    result.scrollView = sv;
            return result;
        }
        return result;
    }

private:
    struct Element {
        Object* object;
        RectTransform* rect;
    };
    struct Layer {
        Canvas* canvas;
        std::vector<Element> elements; // in draw order
    };

    // Records an object before its children, which gives draw order. `open` holds the layers of
    // the canvases above the object as indexes, since m_layers may reallocate as it grows.
    void gather(Object& o, std::vector<std::size_t>& open)
    {
        if (o.isDestroyed() || !o.activeSelf())
            return;
        bool opens = false;
        if (auto* canvas = o.getComponent<Canvas>(); canvas && canvas->enabled()) {
            m_layers.push_back({canvas, {}});
            open.push_back(m_layers.size() - 1);
            opens = true;
        }
        if (!open.empty())
            if (auto* rt = o.getComponent<RectTransform>(); rt && takesTaps(o))
                for (std::size_t layer : open)
                    m_layers[layer].elements.push_back({&o, rt});
        for (auto& child : o.children())
            gather(*child, open);
        // Siblings after this subtree must not join its canvas's layer.
        if (opens)
            open.pop_back();
    }

    std::vector<Layer> m_layers;
};

UiEventSystem::UiEventSystem(Engine& engine) : m_engine(engine) {}

// Defined below HitIndex, because deleting the index needs the complete type.
UiEventSystem::~UiEventSystem() = default;

// The index holds raw pointers into the tree, so it is used only while the revision it was built
// at is current. The reference returned is good until the next rebuild.
const UiEventSystem::HitIndex& UiEventSystem::hitIndex() const
{
    if (!m_hitIndex || m_hitIndexRevision != TreeRevision::current()) {
        m_hitIndex = std::make_unique<HitIndex>(*this);
        m_hitIndexRevision = TreeRevision::current();
    }
    return *m_hitIndex;
}

HitResult UiEventSystem::hitTest(Vec2 screenPoint) const { return hitIndex().hit(screenPoint); }

void UiEventSystem::setFocus(InputField* field)
{
    if (m_focus == field)
        return;
    // m_focus is switched before the old field's endEdit() runs, so anything that call reaches
    // already sees the new focus. Clearing the focus with null leaves m_keyFocus where it was.
    InputField* previous = m_focus;
    m_focus = field;
    // A field clicked into holds the keyboard focus too, so that Tab goes on from it.
    if (field && m_keyFocus != field) {
        m_keyFocus = field;
        m_engine.markDirty();
    }
    if (previous)
        previous->endEdit();
}

// Forgets every control without calling it: no release, hover end or endEdit() is sent.
void UiEventSystem::sceneChanged()
{
    m_dragView = nullptr;
    m_dragging = false;
    m_pressed = nullptr;
    m_hovered = nullptr;
    m_focus = nullptr;
    m_keyFocus = nullptr;
    m_keyFocusHint = nullptr;
    m_arrowNavigation = true;
}

void UiEventSystem::pointerDown(Vec2 screen)
{
    auto hit = hitTest(screen);
    m_dragView = hit.scrollView;
    m_dragOrigin = screen;
    m_dragLast = hit.canvasPoint;
    m_dragging = false;
    m_pressed = hit.control;
    // Pressing anything but an input field, empty space included, ends the editing. Pressing
    // another field leaves m_focus alone here.
    if (m_focus && m_focus != static_cast<Selectable*>(hit.control) && !dynamic_cast<InputField*>(hit.control))
        setFocus(nullptr);
    if (m_pressed) {
        m_pressed->setPressed(true);
        m_pressed->onPointerDown(hit.canvasPoint);
    }
}

void UiEventSystem::pointerMove(Vec2 screen)
{
    auto hit = hitTest(screen);
    if (m_hovered != hit.control) {
        if (m_hovered)
            m_hovered->setHovered(false);
        m_hovered = hit.control;
        if (m_hovered)
            m_hovered->setHovered(true);
    }
    // Scrolling comes before the control's drag: when it takes the press over, m_pressed is null
    // and the control gets no further drag.
    if (m_dragView)
        dragScroll(screen);
    if (m_pressed) {
        Canvas* canvas = nullptr;
        if (auto* rt = m_pressed->getComponent<RectTransform>())
            canvas = rt->canvas();
        // The pressed control follows the pointer even outside its rectangle, in units of its own
        // canvas.
        if (canvas)
            m_pressed->onPointerDrag(canvas->screenToCanvas(screen));
    }
}

void UiEventSystem::dragScroll(Vec2 screen)
{
    constexpr float kDragStart = 12; // canvas units the pointer moves before the content follows
    auto* rt = m_dragView->getComponent<RectTransform>();
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!canvas)
        return;
    Vec2 point = canvas->screenToCanvas(screen);
    if (!m_dragging) {
        // Moving 8 by 8 units from the press is about 11.3 and still a tap; 9 by 9 is about 12.7
        // and starts the scroll.
        Vec2 moved = point - canvas->screenToCanvas(m_dragOrigin);
        if (std::hypot(moved.x, moved.y) < kDragStart)
            return;
        // A slider keeps its own drag.
        if (dynamic_cast<Slider*>(m_pressed)) {
            m_dragView = nullptr;
            return;
        }
        m_dragging = true;
        // The press is cancelled, so the release at the end of the scroll taps nothing. m_dragLast
        // is still the press point, so the first scroll covers the whole distance moved.
        if (m_pressed)
            m_pressed->setPressed(false);
        m_pressed = nullptr;
    }
    // The content follows the pointer: dragging up shows what lies further down.
    m_dragView->scrollBy(point.y - m_dragLast.y);
    m_dragLast = point;
}

void UiEventSystem::pointerUp(Vec2 screen)
{
    m_dragView = nullptr;
    m_dragging = false;
    // The shared state is cleared before the control is called, so a tap listener runs with no
    // press in progress.
    Selectable* pressed = m_pressed;
    m_pressed = nullptr;
    if (!pressed)
        return;
    pressed->setPressed(false);
    auto hit = hitTest(screen);
    // A tap is a press and a release on the same control.
    if (hit.control == pressed && pressed->isInteractable())
        pressed->onTap(hit.canvasPoint);
}

void UiEventSystem::wheel(Vec2 screen, float lines)
{
    auto hit = hitTest(screen);
    if (hit.scrollView)
        hit.scrollView->scrollBy(lines * hit.scrollView->scrollSensitivity);
}

// Reads isDestroyed() through the stored pointers, so it must run while destroyed objects are
// still in memory. dispatch() calls it after each event, because a listener may destroy a control
// that the next event in the batch would use.
void UiEventSystem::dropDestroyed()
{
    auto gone = [](const Component* c) { return c && c->object().isDestroyed(); };
    if (gone(m_pressed))
        m_pressed = nullptr;
    if (gone(m_hovered))
        m_hovered = nullptr;
    if (gone(m_focus))
        m_focus = nullptr;
    if (gone(m_keyFocus))
        m_keyFocus = nullptr;
    if (gone(m_keyFocusHint))
        m_keyFocusHint = nullptr;
    if (m_ring && m_ring->isDestroyed())
        m_ring = nullptr;
    if (gone(m_dragView))
        m_dragView = nullptr;
}

void UiEventSystem::dispatch()
{
    m_activateKeyTaken = false;
    for (auto& e : m_engine.input().takePointerEvents()) {
        switch (e.type) {
        case PointerEvent::Type::Down:
            pointerDown(e.screen);
            break;
        case PointerEvent::Type::Up:
            pointerUp(e.screen);
            break;
        case PointerEvent::Type::Move:
            pointerMove(e.screen);
            break;
        case PointerEvent::Type::Wheel:
            wheel(e.screen, e.wheel);
            break;
        }
        dropDestroyed();
    }
    if (m_focus) {
        auto& input = m_engine.input();
        std::string typed = input.takeText();
        if (!typed.empty())
            m_focus->appendText(typed);
        // m_focus is tested again before each key, as the call before may have ended the editing.
        if (m_focus && input.getKeyDown(Key::Backspace))
            m_focus->backspace();
        if (m_focus && input.getKeyDown(Key::Return)) {
            InputField* field = m_focus;
            m_activateKeyTaken = true;
            field->endEdit();
            field->submit();
            // Returning skips dispatchKeys(), so the Return that submits a field is not handled
            // there as well.
            return;
        }
    }
    dispatchKeys();
}

// Finds a screen point where a tap would reach `control`, or gives the reason there is none. It
// asks the same index as real taps, so the two agree on what covers what.
UiEventSystem::TapPoint UiEventSystem::tapPointFor(Selectable& control) const
{
    Object& o = control.object();
    if (o.isDestroyed() || !o.activeInHierarchy() || !control.enabled())
        return {std::nullopt, "hidden"};
    auto* rt = o.getComponent<RectTransform>();
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!rt || !canvas || !canvas->object().activeInHierarchy())
        return {std::nullopt, "hidden"};
    if (!control.isInteractable())
        return {std::nullopt, "not interactable"};
    Rect r = rt->worldRect();
    if (r.width <= 0 || r.height <= 0)
        return {std::nullopt, "hidden"};
    // The centre first, then a grid over the control: the first point it owns.
    constexpr int steps = 6;
    // Point 0 is the centre; 1 to 36 are the middles of a 6 by 6 grid, row by row. For n = 8, ix
    // and iy are both 1, which is 1.5 / 6, a quarter of the way along each side.
    auto point = [&](int n) {
        if (n == 0)
            return r.center();
        int ix = (n - 1) % steps, iy = (n - 1) / steps;
        return Vec2 {r.x + r.width * (ix + 0.5f) / steps, r.y + r.height * (iy + 0.5f) / steps};
    };
    Object* coverer = nullptr;
    Vec2 screenSize = m_engine.screenSize();
    const HitIndex& index = hitIndex();
    for (int n = 0; n <= steps * steps; ++n) {
        Vec2 screen = canvas->canvasToScreen(point(n));
        if (screen.x < 0 || screen.y < 0 || screen.x > screenSize.x || screen.y > screenSize.y)
            continue;
        auto hit = index.hit(screen);
        if (hit.control == &control)
            return {screen, {}};
        // The first element found in the way is the one named, so what covers the centre comes
        // before what covers an edge.
        if (!coverer)
            coverer = hit.target;
    }
    // Every point was off the screen or hit nothing at all.
    if (!coverer)
        return {std::nullopt, "hidden"};
    return {std::nullopt, "covered by " + coverer->name()};
}

} // namespace engine
