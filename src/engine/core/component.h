#pragma once
// A behaviour attached to an object. The engine calls, in this order over its life:
// awake (when created in an active object, after its scene is built), start (before
// its first update), update and lateUpdate (every frame while enabled and active),
// onDestroy (when its object goes), onApplicationQuit (when the application quits).
#include "engine/core/task.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Engine;
class Object;
class Transform;

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = default;
    Component& operator=(const Component&) = delete;

    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}

    // Adds to `out` what this component shows (text, picture, alpha, value...), for
    // the headless runner's `inspect`.
    virtual void describe(nlohmann::ordered_json& out) const;

    // A copy of this component for a copied object; components that may sit on a
    // template return a copy (see CloneableComponent).
    virtual std::unique_ptr<Component> clone() const { return nullptr; }

    // Whether this component makes its object take taps (a drawn element that is a
    // raycast target, or a control); asked for every element at every hit test.
    virtual bool takesTaps() const { return false; }

    Object& object() const { return *m_object; }
    Transform& transform() const;
    Engine& engine() const;

    template<class T>
    T* getComponent() const;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Timed routines owned by this component; they end with it.
    std::uint64_t startRoutine(Task task);
    // Calls `fn` once, `delaySeconds` of game time from now (in a later frame).
    void invoke(std::function<void()> fn, double delaySeconds);

private:
    friend class Object;
    friend class Engine;
    Object* m_object = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
};

// Gives a component a copy for copied objects: `class Button : public CloneableComponent<Button>`.
template<class Derived, class Base = Component>
class CloneableComponent : public Base {
public:
    std::unique_ptr<Component> clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

} // namespace engine

#include "engine/core/object.h"

template<class T>
T* engine::Component::getComponent() const
{
    return m_object->getComponent<T>();
}
