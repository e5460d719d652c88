/*
 * Keeps scene names and builders in two parallel vectors, where one index stands for the same
 * scene in both. Lookups by name share one linear search, and nothing is removed, so a position
 * stays valid once given out.
 */
#include "engine/core/scene_registry.h"

#include <algorithm>

namespace engine {

void SceneRegistry::add(std::string name, Builder builder)
{
    if (auto position = positionOf(name)) {
        m_builders[std::size_t(*position)] = std::move(builder);
        return;
    }
    m_names.push_back(std::move(name));
    m_builders.push_back(std::move(builder));
}

bool SceneRegistry::has(std::string_view name) const { return positionOf(name).has_value(); }

// Use the pointer before the next add(), which can move the vector's elements or replace this
// builder.
const SceneRegistry::Builder* SceneRegistry::builder(std::string_view name) const
{
    auto position = positionOf(name);
    return position ? &m_builders[std::size_t(*position)] : nullptr;
}

std::optional<std::string> SceneRegistry::nameAt(int position) const
{
    if (position < 0 || std::size_t(position) >= m_names.size())
        return std::nullopt;
    return m_names[std::size_t(position)];
}

std::optional<int> SceneRegistry::positionOf(std::string_view name) const
{
    auto it = std::find(m_names.begin(), m_names.end(), name);
    if (it == m_names.end())
        return std::nullopt;
    return int(it - m_names.begin());
}

} // namespace engine
