#pragma once
// Boots the game on an engine: content folder, preference store, operating-system
// description, random seed, and every scene of the game. The window, the headless
// runner and the tests all start the game through here.
#include "engine/core/engine.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace novel {

struct HostOptions {
    std::filesystem::path content;          // holds Resources/ and StreamingAssets/
    std::optional<std::filesystem::path> data; // the preference store's folder; none: in memory
    std::optional<std::string> operatingSystem;
    std::optional<std::string> serviceUrl;
    std::uint64_t seed = 1;
    int width = 1280;
    int height = 720;
};

class GameHost {
public:
    // Opens the store, registers the scenes and makes the persistent objects.
    explicit GameHost(const HostOptions& options);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    engine::Engine& engine() { return m_engine; }
    // The first scene of the scene list.
    std::string firstScene() const;
    bool start(const std::string& scene);

private:
    engine::Engine m_engine;
};

// The folder the build generated the demo content into, next to the program.
std::filesystem::path defaultContentFolder();

} // namespace novel
