/*
 * Builds, copies, hides and tears down the tree of objects. Methods that change a tag, activity or
 * the tree's shape bump TreeRevision, which makes cached answers such as activeInHierarchy stale.
 * Removal has two stages: destroy() marks a subtree and stops its routines, and the destructor
 * frees it later.
 */
#include "engine/core/object.h"

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/tree_revision.h"

#include <algorithm>

namespace engine {

Object::Object(Engine& engine, std::string name) : m_engine(engine), m_name(std::move(name)), m_transform(*this) {}

Object::~Object()
{
    // Children first, then own components, each routine of theirs ended.
    m_children.clear();
    for (auto& c : m_components)
        m_engine.scheduler().stopAllOf(c.get());
    // Cached answers point at the components, so they go first; the second clear drops answers
    // cached by a getComponent call from a component's destructor.
    m_lookups.clear();
    m_components.clear();
    m_lookups.clear();
}

void Object::setTag(std::string tag)
{
    m_tag = std::move(tag);
    TreeRevision::bump(); // lookups by tag (the main camera) are kept while the tree keeps its shape
}

bool Object::activeInHierarchy() const
{
    // A change in an ancestor bumps the revision too, so equal revisions prove the cached answer
    // current without walking up the tree.
    if (m_activeRevision != TreeRevision::current()) {
        m_activeInHierarchy = m_active && !m_destroyed && (!m_parent || m_parent->activeInHierarchy());
        m_activeRevision = TreeRevision::current();
    }
    return m_activeInHierarchy;
}

void Object::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    TreeRevision::bump();
    m_engine.markDirty();
    if (active) {
        // Routines stopped by an earlier hide are not restarted here.
        m_engine.objectActivated(*this);
        return;
    }
    // Hiding an object ends the routines of everything in it.
    std::vector<Object*> stack {this};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        for (auto& c : o->m_components)
            m_engine.scheduler().stopAllOf(c.get());
        for (auto& child : o->m_children)
            stack.push_back(child.get());
    }
}

Object& Object::createChild(std::string name)
{
    auto child = std::make_unique<Object>(m_engine, std::move(name));
    child->m_parent = this;
    // Stays valid when m_children grows, since the vector moves the pointers and not the objects.
    auto& ref = *child;
    m_children.push_back(std::move(child));
    TreeRevision::bump();
    m_engine.markDirty();
    return ref;
}

namespace {
void copyInto(const Object& source, Object& target,
              std::vector<std::pair<std::unique_ptr<Component>, Object*>>& components)
{
    target.setTag(source.tag());
    target.setActive(source.activeSelf());
    target.transform().setLocalPosition(source.transform().localPosition());
    target.transform().setLocalScale(source.transform().localScale());
    target.transform().setLocalEulerAngles(source.transform().localEulerAngles());
    // A component whose clone() returns null is left out of the copy.
    for (auto& c : source.components())
        if (auto copy = c->clone())
            components.emplace_back(std::move(copy), &target);
    for (auto& child : source.children())
        copyInto(*child, target.createChild(child->name()), components);
}
} // namespace

Object& Object::instantiate(Object* parent) const
{
    Object& copy = parent ? parent->createChild(m_name) : m_engine.createObject(m_name);
    // Attach components after the whole tree exists, so awake sees the copy's children.
    std::vector<std::pair<std::unique_ptr<Component>, Object*>> components;
    bool active = m_active;
    copyInto(*this, copy, components);
    // Keeps the copy inactive while components are attached. The flag is written directly, so the
    // revision needs its own bump. The setActive below then activates the finished tree once, or
    // returns early if the source was inactive.
    copy.m_active = false;
    TreeRevision::bump();
    for (auto& [component, owner] : components)
        owner->attach(std::move(component));
    copy.setActive(active);
    return copy;
}

Component& Object::attach(std::unique_ptr<Component> component)
{
    component->m_object = this;
    component->m_awoken = false;
    component->m_started = false;
    auto& ref = *component;
    m_components.push_back(std::move(component));
    // A cached null for this type would otherwise hide the new component from getComponent.
    m_lookups.clear();
    TreeRevision::bump();
    m_engine.componentAttached(ref);
    m_engine.markDirty();
    return ref;
}

Object* Object::findChild(std::string_view name) const
{
    for (auto& child : m_children) {
        if (child->m_name == name && !child->m_destroyed)
            return child.get();
        // A child's whole subtree is searched before its next sibling. Inactive objects are found
        // too.
        if (auto* deeper = child->findChild(name))
            return deeper;
    }
    return nullptr;
}

void Object::destroy()
{
    if (m_destroyed)
        return;
    // Set before the recursion, so a repeated call returns at once. activeInHierarchy reads this
    // flag, hence the bump.
    m_destroyed = true;
    TreeRevision::bump();
    m_engine.objectDestroyed();
    for (auto& c : m_components)
        m_engine.scheduler().stopAllOf(c.get());
    for (auto& child : m_children)
        child->destroy();
    m_engine.markDirty();
}

void Object::markPersistent()
{
    // Children are ignored, and a second call does not register the object again.
    if (m_parent || m_persistent)
        return;
    m_persistent = true;
    m_engine.makePersistent(*this);
}

} // namespace engine
