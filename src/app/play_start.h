#pragma once
// Where a run opens: a scene by name, or a chapter (at its catalogue start, or at a
// given series and scene), so that an author can check a change deep in a route
// without replaying to it.
#include <optional>
#include <string>
#include <string_view>

namespace novel {

struct PlayStart {
    std::string scene; // empty: the first of the scene list, or the play screen for a chapter
    int chapterId = 0;
    int seriesId = 0; // with sceneId: where in the chapter; 0: the chapter's catalogue start
    int sceneId = 0;
};

// The scene to start, after storing the chapter's position as every way into play
// does; or the reason it cannot start there. Needs the preference store open.
struct StartScene {
    std::string scene;
    std::string error;
};
// `howToGivePosition` ends the error for a chapter without a start: how the caller's
// own input names a series and scene.
StartScene applyPlayStart(const PlayStart& start, const std::string& firstScene,
                          std::string_view howToGivePosition = "give --series and --scene");

} // namespace novel
