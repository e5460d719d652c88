#pragma once
// What a render backend provides: draw the engine's object tree (sprites through the
// main camera, then every canvas), and save what it drew. The headless backend draws
// nothing; measuring queries (bounds, preferred text height) never go through here,
// so they answer the same with any backend.
#include "engine/render/picture_ref.h"

#include <filesystem>

namespace engine {

class Engine;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void render(Engine& engine) = 0;
    // Writes the last drawn frame as PNG; false (and one log line) when this backend cannot.
    virtual bool screenshot(const std::filesystem::path& file) = 0;
    // The object tree as it is now, painted and read back without being shown (what a
    // save's thumbnail is made from); null when this backend does not paint.
    virtual PictureRef paintNow(Engine& engine)
    {
        (void)engine;
        return nullptr;
    }

    // A debug overlay that writes each drawn picture's name in its top-left corner, so
    // an author can tell which picture is up without the pictures carrying labels.
    void setPictureNamesShown(bool shown) { m_pictureNamesShown = shown; }
    bool pictureNamesShown() const { return m_pictureNamesShown; }

private:
    bool m_pictureNamesShown = false;
};

} // namespace engine
