/*
 * Looks an object up by name, retrying with a second argument when the plain lookup fails, and
 * builds one JSON answer from its state and its components.
 */
#include "app/object_description.h"

#include "engine/core/component.h"

namespace novel {

nlohmann::ordered_json describeObject(engine::Engine& engine, const std::string& name)
{
    using json = nlohmann::ordered_json;
    auto* o = engine.findObject(name);
    if (!o)
        o = engine.findObject(name, true);
    if (!o)
        return {{"event", "inspect"}, {"name", name}, {"found", false}};
    json out = {{"event", "inspect"}, {"name", name}, {"found", true}, {"active", o->activeInHierarchy()}};
    auto p = o->transform().position();
    auto s = o->transform().localScale();
    out["position"] = {p.x, p.y, p.z};
    out["scale"] = {s.x, s.y, s.z};
    // All components write into the same ordered object, so new keys follow the fixed ones, in
    // component order.
    for (auto& component : o->components())
        component->describe(out);
    return out;
}

} // namespace novel
