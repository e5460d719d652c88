#pragma once
// The scenes of the application, by name and by position in the scene list. A scene
// is built by a function that creates its objects in the engine.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

class SceneRegistry {
public:
    using Builder = std::function<void(Engine&)>;

    // Appends a scene to the scene list; a second scene with the same name replaces the first's builder.
    void add(std::string name, Builder builder);
    bool has(std::string_view name) const;
    const Builder* builder(std::string_view name) const;
    std::optional<std::string> nameAt(int position) const;
    std::optional<int> positionOf(std::string_view name) const;
    const std::vector<std::string>& names() const { return m_names; }

private:
    std::vector<std::string> m_names;
    std::vector<Builder> m_builders;
};

} // namespace engine
