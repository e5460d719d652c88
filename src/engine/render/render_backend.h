#pragma once
// What a render backend provides: draw the engine's object tree (sprites through the
// main camera, then every canvas), and save what it drew. The headless backend draws
// nothing; measuring queries (bounds, preferred text height) never go through here,
// so they answer the same with any backend.
#include <filesystem>

namespace engine {

class Engine;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void render(Engine& engine) = 0;
    // Writes the last drawn frame as PNG; false (and one log line) when this backend cannot.
    virtual bool screenshot(const std::filesystem::path& file) = 0;
};

} // namespace engine
