#pragma once
// GameStateTriggers: the story knowledge keyed to fixed scene and picture ids (see
// state_trigger_tables.h): gallery unlocks, route-end scoring with a forced jump to
// the ending, story-end flags with the menu to return to, and the locked-chapter
// check. One per visit of the play screen; all its effects are in the store.
#include "core/scene_model.h"
#include "play/game_point_manager.h"

#include <string_view>

namespace novel {

class Game_PlayController;

class GameStateTriggers {
public:
    explicit GameStateTriggers(Game_PlayController& controller);

    void TriggerStatePreScene(const SceneModel& scene);
    void TriggerStatePostScene(const SceneModel& scene);
    void showImageInGallery(int backgroundImageId);
    bool flagEndOfRoute(int id);
    void endRoute(int BadEndingSceneID, int BadEndingSceneSeriesID, int BadEndingChapterID, int NormalEndingSceneID,
                  int NormalEndingSceneSeriesID, int NormalEndingChapterID, int HappyEndingSceneId,
                  int HappyEndingSceneSeriesId, int HappyEndingChapterId, int GoodEndingPerc, int HappyEndingPerc,
                  int QuestionsAsked);
    bool flagEndOfStory(int id, bool doRedirect);
    void returnToMenuUI(std::string_view sceneName, bool doRedirect);
    void addGamePoint(int points, int currentChapterId, int currentStoryId);
    void playerStartedEnding(int sceneID);

    Game_PlayController& gamePlayController;
    GamePointManager gamePointManager;
};

} // namespace novel
