// Game_PlayController: start sequence, per-frame step, the tap, the advance loop, the
// screen fades and the roads out of play.
#include "play/game_play_controller.h"

#include "core/chapter_catalogue.h"
#include "core/game_data_loader.h"
#include "core/story_services.h"
#include "core/utf16_text.h"
#include "engine/audio/audio_source.h"
#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/platform/speech.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "kit/menu_notice.h"
#include "play/game_state_triggers.h"
#include "play/music_controller.h"
#include "state/name.h"
#include "state/play_position.h"
#include "state/pref_access.h"

#include <nlohmann/json.hpp>

namespace novel {

// Defined here, where GameStateTriggers and ReadScenes are complete types, as destroying a
// std::unique_ptr to them requires.
Game_PlayController::Game_PlayController() = default;
Game_PlayController::~Game_PlayController() = default;

void Game_PlayController::onDestroy()
{
    reading.flushReadScenes();
    saves.end();
}

void Game_PlayController::onApplicationQuit() { reading.flushReadScenes(); }

void Game_PlayController::start()
{
    saves.takeLoad();
    if (Name::firstName().empty() || Name::lastName().empty()) {
        engine().loadScene("Main_PlayerName");
        return;
    }
    clickFastForwardStep3();
    sceneIsEndOfGame = false;

    if (engine::Camera* camera = engine::Camera::main()) {
        screenStart = camera->viewportToWorldPoint({0, 0, 0});
        screenEnd = camera->viewportToWorldPoint({1, 1, 0});
    }
    worldWidth = screenEnd.x - screenStart.x;
    worldHeight = screenEnd.y - screenStart.y;
    playerFirstName = Name::firstName();
    playerLastName = Name::lastName();

    gameController = StoryServices::find(engine());
    musicControllerObject = engine().findWithTag(MusicController::kTag);
    resetForcedRedirect();
    previousSceneId = previousSceneSeriesId = previousChapterId = 0;
    previousChapterRedirect.clear();

    PlayPosition saved = savedPlayPosition();
    SavedChapterId = saved.chapterId;
    SavedSceneSeriesId = saved.sceneSeriesId;
    SavedSceneId = saved.sceneId;
    if (gameController && SavedChapterId > 0 && gameController->lacksChapter(SavedChapterId)) {
        gameController->showUnlistedChapter(SavedChapterId, "");
        return;
    }
    resolveStartPosition();
    if (!CurrentChapter) {
        // No story could be read at all; the loader has logged where, and the menu says it.
        if (std::string problem = gameController ? gameController->storyProblem() : ""; !problem.empty())
            MenuNotice::post("Story", "The story could not be read: " + problem);
        engine().loadScene("Main_Menu");
        return;
    }

    previousBackgroundId = 0;
    previousMusicId = 0;
    musicPlayer1 = musicControllerObject ? musicControllerObject->getComponent<engine::AudioSource>() : nullptr;
    actorLeft.previousId = actorRight.previousId = actorCenter.previousId = -1;
    fastForwardSpeed = pref::get<PrefKey::FastForward>();

    sDialogSayText.clear();
    sDialogTitle.clear();
    sDialogSayTextFull = CurrentScene->dialogText.value_or("");
    dialogTimeElapsed = 0;
    bDialogIsFinished = true;
    bAutoCompleteDialog = false;
    dialogHistory.clear();
    currentFontSize = pref::get<PrefKey::FontSize>();
    dialogAlpha = pref::get<PrefKey::DialogAlpha>();
    if (DialogContainer)
        DialogContainer->color = DialogContainer->color.withAlpha(dialogAlpha);
    if (pref::has<PrefKey::DialogSpeed>())
        dialogSpeed = pref::getOr<PrefKey::DialogSpeed>(30);

    if (musicPlayer1)
        musicPlayer1->stop();
    crossFadeSpeed = fadeSpeedPlaying;
    if (fastForwardSpeed >= 1 && fastForwardSpeed <= 3) {
        fastForward.showButton(fastForwardSpeed);
        crossFadeSpeed = fastForwardSpeed == 1 ? fadeSpeedPlaying : fadeSpeedFastForward;
    }
    gameStateTriggers = std::make_unique<GameStateTriggers>(*this);
    reading.begin();
    rollback.clear();
    reading.setAutoForward(false);
    engine::Speech::setEnabled(pref::get<PrefKey::SelfVoicing>() != 0);
    music.setVolume(pref::getOr<PrefKey::VolumeLevel>(0.4f));
    int resumeMusic = pref::get<PrefKey::GameMusicPlaying>();
    saves.begin();
    m_playing = true;
    if (resumeMusic > 0)
        music.playBackgroundMusic(resumeMusic);
    updateScene();
    saves.afterFirstScene();
}

// Where play starts: the saved position, else what the loader handed out last in this
// run, else the game's first chapter at its catalogue position (a first launch that
// goes straight to resume has neither).
void Game_PlayController::resolveStartPosition()
{
    if (!gameController)
        return;
    auto emptyScene = [this] {
        auto scene = std::make_shared<SceneModel>();
        scene->chapterID = CurrentChapter ? CurrentChapter->chapterId : 0;
        return scene;
    };
    GameDataLoader* loader = gameController->loader();
    const bool handedOut = loader && loader->GetCurrentChapter() && loader->GetCurrentChapter()->chapterId > 0 &&
        loader->GetCurrentScene() && loader->GetCurrentScene()->sceneID > 0;
    if (SavedChapterId <= 0 && handedOut) {
        CurrentChapter = loader->GetCurrentChapter();
        CurrentScene = loader->GetCurrentScene();
        CurrentSceneSeries = CurrentChapter->getSceneSeries(CurrentScene->sceneSeriesID);
        return;
    }
    int chapterId = SavedChapterId, seriesId = SavedSceneSeriesId, sceneId = SavedSceneId;
    if (chapterId <= 0) {
        for (const auto& row : kChapterCatalogue) {
            if (row.isGameStart) {
                chapterId = row.chapterId, seriesId = row.firstSceneSeriesId, sceneId = row.firstSceneId;
                break;
            }
        }
        engine::DebugLog::log("No saved position, starting chapter " + std::to_string(chapterId));
    }
    CurrentChapter = gameController->getChapterById(chapterId);
    loader = gameController->loader();
    if (!CurrentChapter || !loader)
        return;
    CurrentSceneSeries = loader->GetCurrentChapter() ? loader->GetCurrentChapter()->getSceneSeries(seriesId) : nullptr;
    CurrentScene = loader->GetScene(sceneId);
    if (!CurrentScene && CurrentChapter->firstSceneId > 0) {
        // A saved scene the chapter no longer holds: start the chapter over.
        engine::DebugLog::log("Saved scene " + std::to_string(sceneId) + " is not in chapter " +
                              std::to_string(chapterId) + ", starting the chapter");
        CurrentSceneSeries = CurrentChapter->getSceneSeries(CurrentChapter->firstSceneSeriesId);
        CurrentScene = loader->GetScene(CurrentChapter->firstSceneId);
    }
    if (!CurrentScene) {
        CurrentScene = emptyScene();
        // A chapter that failed to read shows why, where its line would be.
        if (const StoryError* error = gameController->chapterReadError(chapterId))
            CurrentScene->dialogText = "The chapter could not be read: " + error->describe();
    }
}

void Game_PlayController::update()
{
    if (!m_playing)
        return;
    if (!bDialogIsFinished)
        dialogue.typewriterStep();
    // Escape closes an open slot screen (or its question) before it reaches the menu.
    if (engine().input().getKeyUp(engine::Key::Escape) && !saves.back())
        ClickMenu();
    // Releasing Space does what a tap on the scene does (an open panel keeps it off, as
    // it keeps taps). On release, so a held key does not also pass the end screen, which
    // leaves while Space is held.
    if (engine().input().getKeyUp(engine::Key::Space) && !isPanelsOpen())
        ScreenTapTrigger();
    // Outside the panels the arrows step through the lines; inside, they move the focus.
    engine().ui().setArrowNavigation(isPanelsOpen());
    if (m_playing)
        reading.keys();
    if (m_playing)
        reading.update();
    if (m_playing)
        saves.update();
}

void Game_PlayController::lateUpdate()
{
    if (m_playing)
        stage.resizeBackground();
}

void Game_PlayController::describe(nlohmann::ordered_json& out) const
{
    out["chapter"] = CurrentChapter ? CurrentChapter->chapterId : 0;
    out["series"] = CurrentSceneSeries ? CurrentSceneSeries->sceneSeriesId : 0;
    out["scene"] = CurrentScene ? CurrentScene->sceneID : 0;
    out["fastForward"] = fastForwardSpeed;
    out["lineFinished"] = bDialogIsFinished;
    out["title"] = sDialogTitle;
    out["text"] = sDialogSayTextFull;
    out["log"] = dialogHistory.size();
    out["points"] = gameStateTriggers ? gameStateTriggers->gamePointManager.totalPoints() : 0;
    out["endOfStory"] = sceneIsEndOfGame;
    out["chapterOver"] = gameHasEnded;
    out["auto"] = reading.autoForward;
    out["rollbackDepth"] = rollback.depth();
    out["read"] = reading.sceneWasRead || rollback.depth() > 0; // a line stepped back to was read
}

void Game_PlayController::ScreenTapTrigger()
{
    engine::DebugLog::log("Screen Tap Triggered");
    if (!m_playing)
        return;
    reading.setAutoForward(false);
    // Reading on from a line stepped back to shows the line that followed it (also after
    // the chapter's last line, which then leaves as before).
    if (rollback.depth() > 0) {
        rollback.stepForward();
        return;
    }
    if (gameHasEnded) {
        endGame(previousChapterRedirect);
        return;
    }
    if (fastForwardSpeed > 1)
        clickFastForwardStep3();
    // The scene arriving behind a fade has not been shown yet: the tap shows it.
    if (fadeCoverPanel && fadeCoverPanel->activeSelf()) {
        fadeCutShort = true;
        return;
    }
    if (bDialogIsFinished || !dialogSay || utf16Length(dialogSay->text) < 2)
        moveSceneForward();
    else
        bAutoCompleteDialog = true;
}

void Game_PlayController::updateScene()
{
    savePlayPosition(
        {CurrentChapter->chapterId, CurrentSceneSeries ? CurrentSceneSeries->sceneSeriesId : 0, CurrentScene->sceneID});
    gameStateTriggers->TriggerStatePreScene(*CurrentScene);
    reading.noteSceneRead();
    if (CurrentScene->stageLeftPosEffect.value_or("") == "Fade-In") {
        if (dialogContainer)
            dialogContainer->setActive(false);
        startRoutine(fadeInScreen());
    } else {
        removeFadePanel();
        dialogue.setDialog();
    }
    stage.setBackground();
    music.playMusic();
    music.playSound();
    stage.setActors();
    rollback.record();
    saves.sceneShown();
}

void Game_PlayController::moveSceneForward()
{
    if (!m_playing)
        return;
    // A line stepped back to moves on only by the reader's own step forward (a pending
    // fast-forward or auto step must not run the story on from there).
    if (rollback.depth() > 0)
        return;
    // During a screen fade the current scene is the one arriving, not yet shown: moving
    // on from it would lose its line (and the fade's end would send the next one twice).
    if (fadeCoverPanel && fadeCoverPanel->activeSelf())
        return;
    gameStateTriggers->flagEndOfRoute(CurrentScene->sceneID);
    if (sceneIsEndOfGame)
        gameStateTriggers->flagEndOfStory(CurrentScene->sceneID, true);
    if (choices.displayGameOptions())
        return;
    bool fadeOut = CurrentScene->stageRightPosEffect.value_or("") == "Fade-In";
    previousSceneId = CurrentScene->sceneID;
    previousSceneSeriesId = CurrentScene->sceneSeriesID;
    previousChapterId = CurrentScene->chapterID;
    previousChapterRedirect = CurrentChapter->returnScene.value_or("");
    if (isPanelsOpen()) {
        clickFastForwardStep3();
        return;
    }
    GameDataLoader* loader = gameController ? gameController->loader() : nullptr;
    if (!loader)
        return;
    if (pref::get<PrefKey::ForceRedirect>() > 0) {
        int forcedChapter = pref::get<PrefKey::ForceRedirectChapterId>();
        if (gameController->lacksChapter(forcedChapter)) {
            resetForcedRedirect();
            m_playing = false;
            gameController->showUnlistedChapter(forcedChapter, CurrentChapter->returnScene.value_or(""));
            return;
        }
        if (auto chapter = gameController->getChapterById(forcedChapter))
            CurrentChapter = chapter;
        auto current = loader->GetCurrentChapter();
        CurrentSceneSeries =
            current ? current->getSceneSeries(pref::get<PrefKey::ForceRedirectSceneSeriesId>()) : nullptr;
        CurrentScene = loader->GetScene(pref::get<PrefKey::ForceRedirectSceneId>());
        if (!CurrentScene)
            CurrentScene = std::make_shared<SceneModel>();
        resetForcedRedirect();
    } else {
        auto current = loader->GetCurrentChapter();
        if (!current)
            return;
        CurrentScene = current->getNextScene(CurrentScene->sceneID, CurrentScene->sceneSeriesID);
        CurrentSceneSeries = current->getSceneSeries(CurrentScene->sceneSeriesID);
    }
    if (CurrentScene->sceneID > 0) {
        if (gameStateTriggers->flagEndOfStory(CurrentScene->sceneID, false)) {
            fastForward.stop();
            reading.setAutoForward(false);
            sceneIsEndOfGame = true;
        }
        if (fadeOut)
            startRoutine(fadeOutScreen());
        else
            updateScene();
        return;
    }
    if (fastForwardSpeed > 1)
        clickFastForwardStep3();
    reading.setAutoForward(false);
    if (!gameStateTriggers->flagEndOfStory(previousSceneId, true))
        gameHasEnded = true;
}

bool Game_PlayController::isPanelsOpen() const
{
    for (engine::Object* panel : {MenuOptions, MenuLog, MenuSettings, GameOptionsPanel})
        if (panel && panel->activeSelf())
            return true;
    return saves.isOpen();
}

// moveSceneForward tests only ForceRedirect; the target ids are zeroed with it so that no old
// target remains for a later redirect.
void Game_PlayController::resetForcedRedirect()
{
    pref::set<PrefKey::ForceRedirect>(0);
    pref::set<PrefKey::ForceRedirectChapterId>(0);
    pref::set<PrefKey::ForceRedirectSceneSeriesId>(0);
    pref::set<PrefKey::ForceRedirectSceneId>(0);
}

void Game_PlayController::endGame(const std::string& endRedirect)
{
    // Stored before the scene change, since the end screen learns its target only from this pref.
    pref::set<PrefKey::End_Game_Redirect>(endRedirect);
    engine().loadScene("Game_Play_Ending");
}

// The cover is still active when updateScene runs, which then either fades it away or removes it.
engine::Task Game_PlayController::fadeOutScreen()
{
    co_await FadeOut();
    updateScene();
}

engine::Task Game_PlayController::fadeInScreen()
{
    co_await FadeIn();
    dialogue.setDialog();
}

engine::Task Game_PlayController::FadeOut()
{
    if (!fadeCoverPanel || !fadeCoverImage)
        co_return;
    fadeCoverPanel->setActive(true);
    float alpha = 0;
    while (alpha <= 1 && !fadeCutShort) {
        fadeCoverImage->color = fadeCoverImage->color.withAlpha(alpha);
        alpha += engine().clock().deltaTime() / fadeSpeed;
        co_await engine::nextFrame();
    }
}

engine::Task Game_PlayController::FadeIn()
{
    if (!fadeCoverPanel || !fadeCoverImage)
        co_return;
    fadeCoverPanel->setActive(true);
    float alpha = 1;
    while (alpha >= 0 && !fadeCutShort) {
        fadeCoverImage->color = fadeCoverImage->color.withAlpha(alpha);
        alpha -= engine().clock().deltaTime() / fadeSpeed;
        co_await engine::nextFrame();
    }
    fadeCoverPanel->setActive(false);
}

// Uncovers a scene that has no fade-in of its own after the previous one faded out.
void Game_PlayController::removeFadePanel()
{
    if (fadeCoverPanel && fadeCoverPanel->activeSelf())
        fadeCoverPanel->setActive(false);
}

} // namespace novel
