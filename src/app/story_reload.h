#pragma once
// Reloading the story into the running game: the story files are read again, and the
// play screen, when it is up, shows its current scene again with the new text and
// pictures (the chapter's start when the scene is gone). Stored progress is left as
// it is. A file that fails to read keeps the old story; the error says where.
#include "core/story_error.h"

#include <optional>

namespace engine {
class Engine;
}

namespace novel {

struct ReloadParts {
    bool story = true;
    bool pictures = true;
};

// The read error when the story was kept as it was; none when it was reloaded (or
// there is no game controller yet to reload into).
std::optional<StoryError> reloadRunningStory(engine::Engine& engine, ReloadParts parts = {});

} // namespace novel
