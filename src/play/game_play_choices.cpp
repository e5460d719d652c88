// Game_PlayController: the choice offered after a series' last scene, the jump to a
// series' next series, and the buttons of the choice panel.
#include "play/game_play_controller.h"

#include "core/game_data_loader.h"
#include "core/options_model.h"
#include "core/story_services.h"
#include "engine/core/engine.h"
#include "engine/core/event_stream.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "play/game_state_triggers.h"
#include "state/pref_access.h"

#include <nlohmann/json.hpp>

namespace novel {

bool Game_PlayController::displayGameOptions()
{
    if (!CurrentScene->isLastScene || !CurrentSceneSeries)
        return false;
    // A second advance while the choice is on screen (a pending fast-forward step) must
    // not stack another set of buttons: the choice stays as it is.
    if (GameOptionsPanel && GameOptionsPanel->activeSelf())
        return true;
    OptionList* options = CurrentSceneSeries->GetOptions();
    if (!options || options->empty()) {
        if (CurrentSceneSeries->nextSeriesID <= 0)
            return false;
        jumpToGamePoint(CurrentSceneSeries->nextChapterID, CurrentSceneSeries->nextSeriesID);
        return true;
    }
    stopFastForward();
    setAutoForward(false);
    if (GameOptionsPanel)
        GameOptionsPanel->setActive(true);
    // Copied first: a click handler may end the choice while the list is still in use.
    OptionList shown = *options;
    int total = int(shown.size());
    for (int n = 1; n <= total; ++n)
        addButton(shown[n - 1], n, total);
    if (engine::EventStream::active()) {
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        for (const auto& option : shown)
            items.push_back(option->optionName.value_or(""));
        engine::EventStream::emit({{"event", "options"}, {"items", items}});
    }
    // Keys and a pad's d-pad start on the first option.
    if (engine::Object* first = GameOptionsPanel ? GameOptionsPanel->findChild("Option1") : nullptr)
        engine().ui().setKeyFocusHint(first->getComponent<engine::Button>());
    return true;
}

void Game_PlayController::addButton(std::shared_ptr<OptionsModel> option, int buttonNumber, int totalButtons)
{
    if (!OptionButtonTemplate || !GameOptionsPanel)
        return;
    engine::Object& button = OptionButtonTemplate->instantiate(GameOptionsPanel);
    button.setName("Option" + std::to_string(buttonNumber));
    button.transform().setLocalScale({1, 1, 1});
    button.setActive(true);
    if (engine::Object* text = button.findChild("Text"))
        if (auto* label = text->getComponent<engine::Label>())
            label->setText(option->optionName.value_or(""));
    if (totalButtons > 1) {
        if (auto* rect = button.getComponent<engine::RectTransform>()) {
            float h = rect->rect().height;
            // Canvas y grows downwards: a higher button has a smaller y.
            rect->anchoredPosition.y -= getButtonPosition(buttonNumber, totalButtons, h);
        }
    }
    if (auto* control = button.getComponent<engine::Button>()) {
        control->removeAllListeners();
        control->addListener([this, option] { buttonClicked(*option); });
    }
}

float Game_PlayController::getButtonPosition(int buttonNumber, int totalButtons, float buttonHeight) const
{
    const float h = buttonHeight, s = OptionButtonSpacing;
    const float n = float(buttonNumber), total = float(totalButtons);
    return (h * total + s * h * (total - 1)) * 0.5f + h - n * h - s * h * n;
}

void Game_PlayController::buttonClicked(const OptionsModel& option)
{
    // The option may belong to the series list the jump below drops; keep a copy.
    const OptionsModel chosen = option;
    GamePointManager& points = gameStateTriggers->gamePointManager;
    if (rollbackDepth > 0 && !shownLines.empty()) {
        // Chosen again after stepping back: the road taken before is dropped, and so are
        // the points the earlier choice awarded.
        shownLines.resize(shownLines.size() - std::size_t(rollbackDepth));
        rollbackDepth = 0;
        ShownLine& line = shownLines.back();
        if (line.choiceFollowed) {
            points.gamePoints = line.pointsBefore;
            points.gamePointsChapterIDs = line.pointChaptersBefore;
            points.storyId = line.pointStoryBefore;
            pref::set<PrefKey::GamePointsStoryId>(points.storyId);
            pref::setArray<PrefKey::GamePoints>(points.gamePoints);
            pref::setArray<PrefKey::GamePointsChapters>(points.gamePointsChapterIDs);
        }
    }
    if (!shownLines.empty()) {
        ShownLine& line = shownLines.back();
        line.choiceFollowed = true;
        line.pointsBefore = points.gamePoints;
        line.pointChaptersBefore = points.gamePointsChapterIDs;
        line.pointStoryBefore = points.storyId;
    }
    gameStateTriggers->gamePointManager.AddPoints(chosen.awardGamePoints, CurrentChapter->chapterId,
                                                  CurrentChapter->storyId);
    removeGameOptionsPanel();
    jumpToGamePoint(chosen.jumpToChapterID, chosen.jumpToSceneSeriesID);
}

void Game_PlayController::removeGameOptionsPanel()
{
    if (!GameOptionsPanel)
        return;
    // The event system keeps plain pointers to the hovered and pressed controls, which
    // would outlive the buttons removed here.
    engine().ui().sceneChanged();
    for (const auto& child : GameOptionsPanel->children())
        if (child.get() != OptionButtonTemplate)
            child->destroy();
    GameOptionsPanel->setActive(false);
}

void Game_PlayController::jumpToGamePoint(int chapterId, int sceneSeriesId)
{
    GameDataLoader* loader = gameController ? gameController->loader() : nullptr;
    if (!loader)
        return;
    if (gameController->lacksChapter(chapterId)) {
        m_playing = false;
        gameController->showUnlistedChapter(chapterId, CurrentChapter->returnScene.value_or(""));
        return;
    }
    if (auto chapter = gameController->getChapterById(chapterId))
        CurrentChapter = chapter;
    CurrentScene = loader->GetFirstSceneOfSeries(sceneSeriesId);
    auto current = loader->GetCurrentChapter();
    CurrentSceneSeries = current ? current->getSceneSeries(sceneSeriesId) : nullptr;
    if (!CurrentScene || CurrentScene->sceneID <= 0) {
        if (!CurrentScene)
            CurrentScene = std::make_shared<SceneModel>();
        endGame(CurrentChapter->returnScene.value_or(""));
        return;
    }
    updateScene();
}

} // namespace novel
