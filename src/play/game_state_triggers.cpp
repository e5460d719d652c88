/*
 * Turns scene and picture ids met during play into stored effects. Before a scene comes the
 * chapter lock check, then the gallery unlock; after it, a scene listed as a route end has the
 * points scored and the ending to jump to stored. Rows of the trigger tables decide what happens,
 * and an id without a row changes nothing. Points given to addGamePoint go to the same manager
 * whose total endRoute scores.
 */
#include "play/game_state_triggers.h"

#include "core/story_services.h"
#include "engine/core/engine.h"
#include "play/game_play_controller.h"
#include "state/pref_access.h"
#include "state/state_trigger_tables.h"

namespace novel {

GameStateTriggers::GameStateTriggers(Game_PlayController& controller) : gamePlayController(controller) {}

void GameStateTriggers::TriggerStatePreScene(const SceneModel& scene)
{
    // Without a controller the lock check is skipped, and the picture is still unlocked.
    if (StoryServices* game = gamePlayController.gameController) {
        auto chapter = game->getChapterById(scene.chapterID);
        if (chapter && chapter->chapterIsLocked) {
            // Takes effect at the end of the frame; the scene is still staged meanwhile.
            gamePlayController.engine().loadScene("Game_Play_ComingSoon");
            // Leaving here keeps the background of a locked chapter's scene out of the gallery.
            return;
        }
    }
    showImageInGallery(scene.backgroundImageID);
}

void GameStateTriggers::TriggerStatePostScene(const SceneModel& scene) { flagEndOfRoute(scene.sceneID); }

void GameStateTriggers::showImageInGallery(int backgroundImageId)
{
    const GalleryUnlockRow* row = findGalleryUnlock(backgroundImageId);
    if (!row)
        return;
    pref::setMemberInt(row->firstKey, 1);
    if (!row->secondKey.empty())
        pref::setMemberInt(row->secondKey, 1);
}

bool GameStateTriggers::flagEndOfRoute(int id)
{
    const RouteEndRow* row = findRouteEnd(id);
    if (!row)
        return false;
    endRoute(row->bad.sceneId, row->bad.sceneSeriesId, row->bad.chapterId, row->normal.sceneId,
             row->normal.sceneSeriesId, row->normal.chapterId, row->happy.sceneId, row->happy.sceneSeriesId,
             row->happy.chapterId, row->goodEndingPerc, row->happyEndingPerc, row->questionsAsked);
    return true;
}

void GameStateTriggers::endRoute(int BadEndingSceneID, int BadEndingSceneSeriesID, int BadEndingChapterID,
                                 int NormalEndingSceneID, int NormalEndingSceneSeriesID, int NormalEndingChapterID,
                                 int HappyEndingSceneId, int HappyEndingSceneSeriesId, int HappyEndingChapterId,
                                 int GoodEndingPerc, int HappyEndingPerc, int QuestionsAsked)
{
    // Whole-number division: the factor is 1 for 40 and for 44 questions.
    int factor = QuestionsAsked > 0 ? 100 / (2 * QuestionsAsked) : 0;
    // With 20 questions the factor is 100 / 40 = 2, so 30 points score 60.
    float score = float(gamePointManager.totalPoints() * factor);
    pref::set<PrefKey::ForceRedirect>(1);
    // The happy ending stands unless the score falls short of a limit. A score equal to a limit
    // earns the better ending: with limits 50 and 80, 49 gives the bad one, 50 the normal one and
    // 80 the happy one.
    int chapterId = HappyEndingChapterId, seriesId = HappyEndingSceneSeriesId, sceneId = HappyEndingSceneId;
    if (score < float(GoodEndingPerc)) {
        chapterId = BadEndingChapterID, seriesId = BadEndingSceneSeriesID, sceneId = BadEndingSceneID;
    } else if (score < float(HappyEndingPerc)) {
        chapterId = NormalEndingChapterID, seriesId = NormalEndingSceneSeriesID, sceneId = NormalEndingSceneID;
    }
    pref::set<PrefKey::ForceRedirectChapterId>(chapterId);
    pref::set<PrefKey::ForceRedirectSceneSeriesId>(seriesId);
    pref::set<PrefKey::ForceRedirectSceneId>(sceneId);
}

// The end flag is stored even when doRedirect is false. A result of true means that the id has a
// row, not that a redirect took place.
bool GameStateTriggers::flagEndOfStory(int id, bool doRedirect)
{
    const StoryEndRow* row = findStoryEnd(id);
    if (!row)
        return false;
    if (!row->endFlag.empty())
        pref::setMemberInt(row->endFlag, 1);
    returnToMenuUI(row->menuScene, doRedirect);
    return true;
}

void GameStateTriggers::returnToMenuUI(std::string_view sceneName, bool doRedirect)
{
    if (!doRedirect)
        return;
    // The menu's name is only stored here; the scene loaded next is the ending screen.
    pref::set<PrefKey::End_Game_Redirect>(sceneName);
    gamePlayController.engine().loadScene("Game_Play_Ending");
}

void GameStateTriggers::addGamePoint(int points, int currentChapterId, int currentStoryId)
{
    gamePointManager.AddPoints(points, currentChapterId, currentStoryId);
}

void GameStateTriggers::playerStartedEnding(int sceneID) { (void)sceneID; }

} // namespace novel
