#pragma once
// The engine: the object tree of the current scene and the persistent objects, the
// frame loop, the clock, input, random numbers and the timed-routine scheduler.
//
// One frame (step):
//   1. input latched; pre-update hooks (network polling)
//   2. pointer and key events dispatched to UI controls (topmost interactable wins)
//   3. start for components that have not started; update
//   4. routines waiting for the next frame, for time or for a condition resumed
//   5. lateUpdate
//   6. render
//   7. end-of-frame routines
//   8. destroyed objects removed; a requested scene switch applied
#include "engine/core/clock.h"
#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scheduler.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class RenderBackend;
class UiEventSystem;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that runs the game now (the last one constructed and not destroyed).
    static Engine& current();
    static Engine* currentOrNull();

    SceneRegistry& scenes() { return m_scenes; }
    const Clock& clock() const { return m_clock; }
    Input& input() { return m_input; }
    const Input& input() const { return m_input; }
    Random& random() { return m_random; }
    Scheduler& scheduler() { return m_scheduler; }
    UiEventSystem& ui() { return *m_ui; }

    void setBackend(RenderBackend* backend) { m_backend = backend; }
    RenderBackend* backend() const { return m_backend; }
    // The size of the view in pixels (the window, or the headless runner's --size).
    void setScreenSize(int width, int height);
    Vec2 screenSize() const { return m_screenSize; }

    // Objects.
    Object& createObject(std::string name);
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    Object* findObject(std::string_view name, bool includeInactive = false) const;
    // Top-level objects, persistent ones first, in creation order.
    std::vector<Object*> roots() const;

    // Scenes. A switch asked for during a frame is applied at its end.
    void loadScene(std::string name);
    void loadScene(int position);
    const std::string& sceneName() const { return m_sceneName; }
    // Builds a scene now, outside any frame (the host's first scene).
    bool startScene(const std::string& name);
    int addSceneListener(std::function<void(const std::string&)> listener);

    // Calls `hook` at the start of every frame (network polling, audio bookkeeping).
    void addFrameHook(std::function<void(float dt)> hook);

    // Runs one frame of `deltaSeconds` game time.
    void step(double deltaSeconds);

    // Asks the application to quit: onApplicationQuit runs on every component once.
    void quit();
    bool quitRequested() const { return m_quitRequested; }
    int addQuitListener(std::function<void()> listener);

    // Whether the game wants the whole screen; the window host follows it (headless runs
    // only keep the wish).
    void setFullscreen(bool on) { m_fullscreen = on; }
    bool fullscreen() const { return m_fullscreen; }

    // Marks the picture as changed so the window redraws (the window sleeps otherwise).
    void markDirty() { m_dirty = true; }
    bool takeDirty() { return std::exchange(m_dirty, false); }

    // Used by objects.
    void componentAttached(Component& component);
    void objectActivated(Object& object);
    void objectDestroyed() { m_hasDestroyed = true; }
    void makePersistent(Object& object);

private:
    void applySceneSwitch();
    void buildScene(const std::string& name);
    void removeDestroyed();
    void awakePending();
    void collectComponents(std::vector<Component*>& out) const;
    static void gatherComponents(const Object& o, std::vector<Component*>& out);

    Clock m_clock;
    Input m_input;
    Random m_random;
    Scheduler m_scheduler {m_clock};
    SceneRegistry m_scenes;
    std::unique_ptr<UiEventSystem> m_ui;
    RenderBackend* m_backend = nullptr;
    Vec2 m_screenSize {1280, 720};

    std::vector<std::unique_ptr<Object>> m_persistent;
    std::vector<std::unique_ptr<Object>> m_sceneRoots;
    std::vector<Component*> m_pendingAwake;
    bool m_building = false;
    // An object was marked destroyed since the last removal.
    bool m_hasDestroyed = false;
    // The last frame's list of components, kept for its capacity.
    std::vector<Component*> m_frameComponents;
    bool m_quitRequested = false;
    bool m_dirty = true;
    bool m_fullscreen = false;
    std::string m_sceneName;
    std::optional<std::string> m_pendingScene;
    std::vector<std::function<void(const std::string&)>> m_sceneListeners;
    std::vector<std::function<void()>> m_quitListeners;
    std::vector<std::function<void(float)>> m_frameHooks;
    Engine* m_previous = nullptr;
};

} // namespace engine
