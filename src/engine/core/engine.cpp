/*
 * Runs the game: it owns the scene and persistent object trees, drives each frame through step()
 * and switches scenes. Destroying an object only marks it; removeDestroyed() later calls onDestroy
 * and frees it, at the end of a frame, in a scene switch or when the engine ends. Scene requests
 * wait in the same way in m_pendingScene until applySceneSwitch() builds the new scene. Component
 * pointers are gathered anew for each frame, and flags on the components record which have been
 * woken and started.
 */
#include "engine/core/engine.h"

#include "engine/core/component.h"
#include "engine/core/debug_log.h"
#include "engine/core/tree_revision.h"
#include "engine/render/render_backend.h"
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
Engine* currentEngine = nullptr;
}

// Engines can nest: the newest becomes the current one and its destructor puts the previous one
// back, so they must end in reverse order of construction.
Engine::Engine() : m_ui(std::make_unique<UiEventSystem>(*this)), m_previous(currentEngine) { currentEngine = this; }

Engine::~Engine()
{
    // Everything left goes the regular way, so onDestroy runs on every component.
    m_scheduler.stopAll();
    for (auto* list : {&m_sceneRoots, &m_persistent})
        for (auto& root : *list)
            root->destroy();
    // Runs the onDestroy calls while the trees still stand; the clears below then take whatever an
    // onDestroy has added meanwhile.
    removeDestroyed();
    m_sceneRoots.clear();
    m_persistent.clear();
    currentEngine = m_previous;
}

Engine& Engine::current()
{
    if (!currentEngine) {
        std::fputs("engine: no engine is running; construct an engine::Engine first\n", stderr);
        std::abort();
    }
    return *currentEngine;
}

Engine* Engine::currentOrNull() { return currentEngine; }

void Engine::setScreenSize(int width, int height)
{
    // Neither side falls below 1: a size of 0 by 600 becomes 1 by 600.
    m_screenSize = {float(std::max(1, width)), float(std::max(1, height))};
    markDirty();
}

Object& Engine::createObject(std::string name)
{
    auto object = std::make_unique<Object>(*this, std::move(name));
    auto& ref = *object;
    m_sceneRoots.push_back(std::move(object));
    TreeRevision::bump();
    return ref;
}

// Moves ownership from the scene list to the persistent one, so a scene switch passes the object
// by. Only a root of the scene can move; a child or an object that is already persistent is left
// as it is.
void Engine::makePersistent(Object& object)
{
    auto it = std::find_if(m_sceneRoots.begin(), m_sceneRoots.end(), [&](auto& o) { return o.get() == &object; });
    if (it == m_sceneRoots.end())
        return;
    m_persistent.push_back(std::move(*it));
    m_sceneRoots.erase(it);
    TreeRevision::bump(); // persistent objects come first in tree order
}

std::vector<Object*> Engine::roots() const
{
    std::vector<Object*> out;
    out.reserve(m_persistent.size() + m_sceneRoots.size());
    for (auto& o : m_persistent)
        out.push_back(o.get());
    for (auto& o : m_sceneRoots)
        out.push_back(o.get());
    return out;
}

namespace {
// Visits a parent before its children. An inactive object hides its whole subtree unless
// includeInactive is set, and a destroyed one hides it in either case. With firstOnly the search
// ends at the first match, so `out` must start empty.
template<class Pred>
void walk(Object& object, bool includeInactive, Pred& pred, std::vector<Object*>& out, bool firstOnly)
{
    if (object.isDestroyed() || (!includeInactive && !object.activeSelf()))
        return;
    if (pred(object)) {
        out.push_back(&object);
        if (firstOnly)
            return;
    }
    for (auto& child : object.children()) {
        walk(*child, includeInactive, pred, out, firstOnly);
        if (firstOnly && !out.empty())
            return;
    }
}

template<class Pred>
std::vector<Object*> search(const std::vector<Object*>& roots, bool includeInactive, Pred pred, bool firstOnly)
{
    std::vector<Object*> out;
    for (auto* root : roots) {
        walk(*root, includeInactive, pred, out, firstOnly);
        if (firstOnly && !out.empty())
            break;
    }
    return out;
}
} // namespace

Object* Engine::findWithTag(std::string_view tag) const
{
    auto found = search(
        roots(), false, [&](Object& o) { return o.tag() == tag; }, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<Object*> Engine::findAllWithTag(std::string_view tag) const
{
    return search(
        roots(), false, [&](Object& o) { return o.tag() == tag; }, false);
}

Object* Engine::findObject(std::string_view name, bool includeInactive) const
{
    auto found = search(
        roots(), includeInactive, [&](Object& o) { return o.name() == name; }, true);
    return found.empty() ? nullptr : found.front();
}

// Only records the request, since callers may be components of the scene that would be freed. The
// switch comes at the end of a step, and a later request before then replaces this one. An unknown
// name leaves an earlier request standing.
void Engine::loadScene(std::string name)
{
    if (!m_scenes.has(name)) {
        DebugLog::log("Scene '" + name + "' couldn't be loaded because it is not in the scene list");
        return;
    }
    m_pendingScene = std::move(name);
}

void Engine::loadScene(int position)
{
    auto name = m_scenes.nameAt(position);
    if (!name) {
        DebugLog::log("Scene at position " + std::to_string(position) +
                      " couldn't be loaded because it is not in the scene list");
        return;
    }
    m_pendingScene = *name;
}

// Switches before it returns, unlike loadScene(), so pointers to objects of the old scene are no
// longer usable afterwards.
bool Engine::startScene(const std::string& name)
{
    if (!m_scenes.has(name)) {
        DebugLog::log("Scene '" + name + "' couldn't be loaded because it is not in the scene list");
        return false;
    }
    m_pendingScene = name;
    applySceneSwitch();
    return true;
}

// The result is the count after adding: 1 for the first listener, 2 for the second.
int Engine::addSceneListener(std::function<void(const std::string&)> listener)
{
    m_sceneListeners.push_back(std::move(listener));
    return int(m_sceneListeners.size());
}

void Engine::addFrameHook(std::function<void(float)> hook) { m_frameHooks.push_back(std::move(hook)); }

int Engine::addQuitListener(std::function<void()> listener)
{
    m_quitListeners.push_back(std::move(listener));
    return int(m_quitListeners.size());
}

// During a scene build awake is put off, so that it finds the whole scene in place. Otherwise it
// runs at once, or waits for objectActivated() when the object is not active.
void Engine::componentAttached(Component& component)
{
    if (m_building) {
        m_pendingAwake.push_back(&component);
        return;
    }
    if (!component.object().activeInHierarchy())
        return; // wakes when its object is first shown
    // Set before the call, so that activating the object from inside awake() does not wake the
    // component again.
    component.m_awoken = true;
    component.awake();
}

void Engine::objectActivated(Object& object)
{
    if (m_building || !object.activeInHierarchy())
        return;
    // Components of objects that were inactive when created wake when first shown.
    std::vector<Component*> toWake;
    // Gathers first and wakes afterwards, because an awake may add components or children to the
    // very lists being walked.
    std::function<void(Object&)> gather = [&](Object& o) {
        if (o.isDestroyed() || !o.activeSelf())
            return;
        for (auto& c : o.components())
            if (!c->m_awoken)
                toWake.push_back(c.get());
        for (auto& child : o.children())
            gather(*child);
    };
    gather(object);
    for (auto* c : toWake) {
        // An earlier awake in this loop may have woken this component or destroyed its object.
        if (c->m_awoken || c->object().isDestroyed())
            continue;
        c->m_awoken = true;
        c->awake();
    }
    markDirty();
}

void Engine::awakePending()
{
    // Awake may add components (they join the list) or destroy objects.
    for (std::size_t i = 0; i < m_pendingAwake.size(); ++i) {
        Component* c = m_pendingAwake[i];
        if (c->m_awoken || c->object().isDestroyed() || !c->object().activeInHierarchy())
            continue;
        c->m_awoken = true;
        c->awake();
    }
    m_pendingAwake.clear();
}

// Needs a name the scene list knows, as the builder is used without a test; the functions that set
// m_pendingScene see to that.
void Engine::buildScene(const std::string& name)
{
    m_sceneName = name;
    m_building = true;
    (*m_scenes.builder(name))(*this);
    // From here on attached or newly shown components wake at once; the m_awoken test in
    // awakePending() keeps a listed one from waking twice.
    m_building = false;
    awakePending();
    markDirty();
}

void Engine::applySceneSwitch()
{
    if (!m_pendingScene)
        return;
    // The request is taken out before any callback runs, so a loadScene() made by an onDestroy, an
    // awake or a listener is kept for the next switch.
    std::string name = std::move(*m_pendingScene);
    m_pendingScene.reset();
    // Everything of the old scene goes; persistent objects stay.
    for (auto& root : m_sceneRoots)
        root->destroy();
    // The old components get their onDestroy before the builder makes the new scene.
    removeDestroyed();
    m_ui->sceneChanged();
    buildScene(name);
    // Loops over a copy, since a listener may add another one.
    for (auto& listener : std::vector(m_sceneListeners))
        listener(name);
}

// The descent stops at an inactive object, so what is gathered is active all the way up to its
// root. Components that have not been woken are left out.
void Engine::gatherComponents(const Object& o, std::vector<Component*>& out)
{
    if (o.isDestroyed() || !o.activeSelf())
        return;
    for (auto& c : o.components())
        if (c->m_enabled && c->m_awoken)
            out.push_back(c.get());
    for (auto& child : o.children())
        gatherComponents(*child, out);
}

void Engine::collectComponents(std::vector<Component*>& out) const
{
    for (auto& o : m_persistent)
        gatherComponents(*o, out);
    for (auto& o : m_sceneRoots)
        gatherComponents(*o, out);
}

// One frame. Hooks and UI events come before the components are gathered, so what they create or
// show can already start and update in this frame. A component created in an update wakes at once,
// but its start and first update wait for the next step.
void Engine::step(double deltaSeconds)
{
    m_clock.advance(deltaSeconds);
    m_input.beginFrame();
    for (auto& hook : m_frameHooks)
        hook(float(deltaSeconds));

    m_ui->dispatch();

    // The list of last frame lends its capacity (a frame that steps the engine again
    // from inside gets a list of its own).
    std::vector<Component*> components = std::move(m_frameComponents);
    components.clear();
    collectComponents(components);
    // Asked again before each call, because an earlier component may have disabled, hidden or
    // destroyed a later one.
    auto alive = [](Component* c) {
        return !c->object().isDestroyed() && c->m_enabled && c->object().activeInHierarchy();
    };
    // All starts run before the first update, so an update can rely on what the others set up in
    // start(). One that is not alive now gets its start in a later frame.
    for (auto* c : components)
        if (!c->m_started && alive(c)) {
            c->m_started = true;
            c->start();
        }
    for (auto* c : components)
        if (c->m_started && alive(c))
            c->update();

    m_scheduler.resumeAfterUpdate();

    for (auto* c : components)
        if (c->m_started && alive(c))
            c->lateUpdate();

    if (m_backend)
        m_backend->render(*this);

    m_scheduler.resumeEndOfFrame();

    // The pointers are dropped before the two calls below, which free the objects they lead to.
    components.clear();
    m_frameComponents = std::move(components);
    removeDestroyed();
    applySceneSwitch();
}

void Engine::quit()
{
    if (m_quitRequested)
        return;
    // Set first, so a quit() from one of the callbacks below returns at once.
    m_quitRequested = true;
    std::vector<Component*> components;
    collectComponents(components);
    for (auto* c : components)
        if (!c->object().isDestroyed())
            c->onApplicationQuit();
    for (auto& listener : std::vector(m_quitListeners))
        listener();
}

void Engine::removeDestroyed()
{
    // onDestroy for every awoken component of a destroyed object, then the objects go.
    // An onDestroy may destroy an object the walk has already passed, so the walk
    // repeats until a pass calls nothing; only then is anything removed. Indices, not
    // iterators: an onDestroy may add objects and components. Nothing to look for
    // while no object has been marked since the last time.
    if (!m_hasDestroyed)
        return;
    // Cleared before the callbacks, so an object marked by an onDestroy is still looked for next
    // time.
    m_hasDestroyed = false;
    bool anyDestroyed = false;
    bool called = true;
    while (called) {
        called = false;
        std::function<void(Object&)> notify = [&](Object& o) {
            if (o.isDestroyed()) {
                anyDestroyed = true;
                for (std::size_t i = 0; i < o.components().size(); ++i) {
                    Component* c = o.components()[i].get();
                    if (c->m_awoken) {
                        // Cleared before the call, so each component gets onDestroy once however
                        // many passes follow, and the passes come to an end.
                        c->m_awoken = false;
                        called = true;
                        c->onDestroy();
                    }
                }
            }
            for (std::size_t i = 0; i < o.children().size(); ++i)
                notify(*o.children()[i]);
        };
        for (auto* list : {&m_persistent, &m_sceneRoots})
            for (std::size_t i = 0; i < list->size(); ++i)
                notify(*(*list)[i]);
    }
    if (!anyDestroyed)
        return;
    // Comes while the destroyed objects still exist; the pruning below frees them.
    m_ui->dropDestroyed();
    TreeRevision::bump();
    // Erases the destroyed children of an object, each with its subtree, then searches those that
    // remain. If B and C are children of A and B is destroyed, B goes whole and only C is entered.
    std::function<void(Object&)> prune = [&](Object& o) {
        auto& kids = const_cast<std::vector<std::unique_ptr<Object>>&>(o.children());
        std::erase_if(kids, [](auto& k) { return k->isDestroyed(); });
        for (auto& k : kids)
            prune(*k);
    };
    for (auto* list : {&m_persistent, &m_sceneRoots}) {
        std::erase_if(*list, [](auto& o) { return o->isDestroyed(); });
        for (auto& o : *list)
            prune(*o);
    }
    markDirty();
}

} // namespace engine
