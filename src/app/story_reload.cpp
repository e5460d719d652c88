#include "app/story_reload.h"

#include "app/game_controller.h"
#include "engine/core/debug_log.h"
#include "engine/core/engine.h"

namespace novel {

namespace {
constexpr const char* kPlayScene = "Game_Play";
}

std::optional<StoryError> reloadRunningStory(engine::Engine& engine, ReloadParts parts)
{
    GameController* controller = GameController::find(engine);
    if (!controller)
        return std::nullopt;
    if (parts.pictures)
        controller->reloadPictures();
    if (parts.story) {
        auto reloaded = controller->reloadStory();
        if (!reloaded) {
            engine::DebugLog::log("Story reload failed: " + reloaded.error().describe());
            return reloaded.error();
        }
    }
    // The play screen reads its position from the store as it starts, and that is the
    // scene it shows now: starting it again shows that scene from the new story.
    if (engine.sceneName() == kPlayScene)
        engine.loadScene(kPlayScene);
    return std::nullopt;
}

} // namespace novel
