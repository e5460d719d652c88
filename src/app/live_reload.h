#pragma once
// Hot reload for the window: edits to the content folder on disk (or F5) read the story
// again and show the current scene anew. While the edited story fails to read, the old
// one stays in play and the error shows in a corner of the screen until it is fixed.
#include "app/content_watcher.h"
#include "core/story_error.h"

#include <filesystem>
#include <optional>

namespace engine {
class Engine;
}

namespace novel {

class LiveReload {
public:
    // The overlay's object, found by this name in tests.
    static constexpr const char* kOverlayName = "ReloadErrorOverlay";

    LiveReload(engine::Engine& engine, const std::filesystem::path& contentDir);

    // After each frame: reloads when F5 went down in it or edits on disk have settled.
    void afterFrame();
    // Reloads now; the read error, if any, stays on screen until a reload succeeds.
    void reload(bool story = true, bool pictures = true);

    bool watching() const { return m_watcher.watching(); }
    const std::optional<StoryError>& error() const { return m_error; }

private:
    void showError(const StoryError& error);
    void hideError();

    engine::Engine& m_engine;
    ContentWatcher m_watcher;
    std::optional<StoryError> m_error;
};

} // namespace novel
