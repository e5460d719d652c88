/*
 * Forwards a component's questions to the object that holds it, so all but the enabled flag needs
 * m_object to be set first.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/tree_revision.h"

#include <nlohmann/json.hpp>

namespace engine {

Component::~Component() = default;

void Component::setEnabled(bool value)
{
    if (m_enabled == value)
        return;
    m_enabled = value;
    // Reached only on a real change, so setting the same value again does not count as a new tree
    // revision.
    TreeRevision::bump();
}

void Component::describe(nlohmann::ordered_json&) const {}

Transform& Component::transform() const { return m_object->transform(); }
Engine& Component::engine() const { return m_object->engine(); }

bool Component::isActiveAndEnabled() const { return m_enabled && m_object->activeInHierarchy(); }

std::uint64_t Component::startRoutine(Task task) { return engine().scheduler().start(this, std::move(task)); }

namespace {
// `fn` is taken by value so that the coroutine keeps its own copy while it waits; a reference
// would dangle once invoke() has returned.
Task delayedCall(std::function<void()> fn, double delay)
{
    co_await waitSeconds(delay);
    fn();
}
} // namespace

void Component::invoke(std::function<void()> fn, double delaySeconds)
{
    startRoutine(delayedCall(std::move(fn), delaySeconds));
}

} // namespace engine
