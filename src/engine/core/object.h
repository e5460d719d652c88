#pragma once
// An engine object: name, tag, active flag, transform, parent and children, and the
// components it owns. Objects are owned by their parent, top-level ones by the engine.
#include "engine/core/transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Engine;

class Object {
public:
    Object(Engine& engine, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag);

    bool activeSelf() const { return m_active; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    Object* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<Object>>& children() const { return m_children; }
    Object& createChild(std::string name);

    // A deep copy (children and copyable components) under `parent` (nullptr: top level).
    Object& instantiate(Object* parent) const;

    template<class T, class... Args>
    T& addComponent(Args&&... args);
    template<class T>
    T* getComponent() const;
    template<class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template<class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // The first descendant (depth first, this object excluded) with this name.
    Object* findChild(std::string_view name) const;

    // Marks the object and its subtree destroyed: no further callbacks, routines end
    // now, removed at the end of the frame.
    void destroy();
    bool isDestroyed() const { return m_destroyed; }

    // Survives scene switches (only top-level objects can).
    void markPersistent();
    bool isPersistent() const { return m_persistent; }

    Engine& engine() const { return m_engine; }

private:
    friend class Engine;
    Component& attach(std::unique_ptr<Component> component);

    Engine& m_engine;
    std::string m_name;
    std::string m_tag;
    bool m_active = true;
    bool m_destroyed = false;
    bool m_persistent = false;
    Transform m_transform;
    Object* m_parent = nullptr;
    std::vector<std::unique_ptr<Object>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    // What getComponent answered, by the type asked for (null when there was none). Hit
    // tests and layout ask every object the same few questions many times a frame, and a
    // dynamic_cast that fails compares type names. Components are only ever added (and
    // all dropped at the end), so attach() and the destructor forget the answers.
    mutable std::vector<std::pair<const std::type_info*, void*>> m_lookups;
    // activeInHierarchy as last worked out, while the tree keeps its shape (see
    // TreeRevision): every frame asks it of every component's object several times.
    mutable std::uint64_t m_activeRevision = 0;
    mutable bool m_activeInHierarchy = false;
};

namespace detail {

// The component as a T, or null. Whether a component's class is a T is the same for
// every component of that class, so dynamic_cast answers it once per class: a failed
// dynamic_cast walks the class's bases comparing their names, and scenes are made of
// fresh objects whose first lookups all go that way. (The trees are the main thread's.)
template<class T, class C = Component>
T* componentAs(C* component)
{
    if constexpr (std::is_base_of_v<C, T>) {
        static std::unordered_map<const std::type_info*, bool> isA;
        const std::type_info* type = &typeid(*component);
        auto known = isA.find(type);
        if (known == isA.end())
            known = isA.emplace(type, dynamic_cast<T*>(component) != nullptr).first;
        return known->second ? static_cast<T*>(component) : nullptr;
    } else {
        return dynamic_cast<T*>(component); // another base beside Component
    }
}

} // namespace detail

template<class T, class... Args>
T& Object::addComponent(Args&&... args)
{
    return static_cast<T&>(attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

template<class T>
T* Object::getComponent() const
{
    // The same type can have two type_info objects across shared libraries; that only
    // costs a second entry, since the answers are compared by address alone.
    const std::type_info* asked = &typeid(T);
    for (const auto& [type, answer] : m_lookups)
        if (type == asked)
            return static_cast<T*>(answer);
    T* found = nullptr;
    for (auto& c : m_components)
        if ((found = detail::componentAs<T>(c.get())))
            break;
    m_lookups.emplace_back(asked, found);
    return found;
}

template<class T>
T* Object::getComponentInChildren(bool includeInactive) const
{
    if (!includeInactive && !activeInHierarchy())
        return nullptr;
    if (auto* own = getComponent<T>())
        return own;
    for (auto& child : m_children)
        if (auto* found = child->getComponentInChildren<T>(includeInactive))
            return found;
    return nullptr;
}

template<class T>
std::vector<T*> Object::getComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy())
        return out;
    for (auto& c : m_components)
        if (auto* typed = detail::componentAs<T>(c.get()))
            out.push_back(typed);
    for (auto& child : m_children) {
        auto more = child->getComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

} // namespace engine
