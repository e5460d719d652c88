// PlayChoices: the choice offered after a series' last scene, the jump to a series'
// next series, and the buttons of the choice panel.
#include "play/play_choices.h"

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

namespace {

bool shown(const engine::Object* object) { return object && object->activeSelf(); }

} // namespace

bool PlayChoices::displayGameOptions()
{
    if (!m_play.CurrentScene->isLastScene || !m_play.CurrentSceneSeries)
        return false;
    // A second advance while the choice is on screen (a pending fast-forward step) must
    // not stack another set of buttons: the choice stays as it is.
    if (m_play.GameOptionsPanel && m_play.GameOptionsPanel->activeSelf())
        return true;
    OptionList* options = m_play.CurrentSceneSeries->GetOptions();
    if (!options || options->empty()) {
        if (m_play.CurrentSceneSeries->nextSeriesID <= 0)
            return false;
        jumpToGamePoint(m_play.CurrentSceneSeries->nextChapterID, m_play.CurrentSceneSeries->nextSeriesID);
        return true;
    }
    m_play.fastForward.stop();
    m_play.reading.setAutoForward(false);
    if (m_play.GameOptionsPanel)
        m_play.GameOptionsPanel->setActive(true);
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
    if (engine::Object* first = m_play.GameOptionsPanel ? m_play.GameOptionsPanel->findChild("Option1") : nullptr)
        m_play.engine().ui().setKeyFocusHint(first->getComponent<engine::Button>());
    return true;
}

void PlayChoices::addButton(std::shared_ptr<OptionsModel> option, int buttonNumber, int totalButtons)
{
    if (!m_play.OptionButtonTemplate || !m_play.GameOptionsPanel)
        return;
    engine::Object& button = m_play.OptionButtonTemplate->instantiate(m_play.GameOptionsPanel);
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

float PlayChoices::getButtonPosition(int buttonNumber, int totalButtons, float buttonHeight) const
{
    const float h = buttonHeight, s = m_play.OptionButtonSpacing;
    const float n = float(buttonNumber), total = float(totalButtons);
    return (h * total + s * h * (total - 1)) * 0.5f + h - n * h - s * h * n;
}

void PlayChoices::buttonClicked(const OptionsModel& option)
{
    // The option may belong to the series list the jump below drops; keep a copy.
    const OptionsModel chosen = option;
    GamePointManager& points = m_play.gameStateTriggers->gamePointManager;
    m_play.rollback.beforeChoice(points);
    m_play.gameStateTriggers->gamePointManager.AddPoints(chosen.awardGamePoints, m_play.CurrentChapter->chapterId,
                                                         m_play.CurrentChapter->storyId);
    removeGameOptionsPanel();
    jumpToGamePoint(chosen.jumpToChapterID, chosen.jumpToSceneSeriesID);
}

void PlayChoices::removeGameOptionsPanel()
{
    if (!m_play.GameOptionsPanel)
        return;
    // The event system keeps plain pointers to the hovered and pressed controls, which
    // would outlive the buttons removed here.
    m_play.engine().ui().sceneChanged();
    for (const auto& child : m_play.GameOptionsPanel->children())
        if (child.get() != m_play.OptionButtonTemplate)
            child->destroy();
    m_play.GameOptionsPanel->setActive(false);
}

void PlayChoices::jumpToGamePoint(int chapterId, int sceneSeriesId)
{
    GameDataLoader* loader = m_play.gameController ? m_play.gameController->loader() : nullptr;
    if (!loader)
        return;
    if (m_play.gameController->lacksChapter(chapterId)) {
        m_play.stopPlaying();
        m_play.gameController->showUnlistedChapter(chapterId, m_play.CurrentChapter->returnScene.value_or(""));
        return;
    }
    if (auto chapter = m_play.gameController->getChapterById(chapterId))
        m_play.CurrentChapter = chapter;
    m_play.CurrentScene = loader->GetFirstSceneOfSeries(sceneSeriesId);
    auto current = loader->GetCurrentChapter();
    m_play.CurrentSceneSeries = current ? current->getSceneSeries(sceneSeriesId) : nullptr;
    if (!m_play.CurrentScene || m_play.CurrentScene->sceneID <= 0) {
        if (!m_play.CurrentScene)
            m_play.CurrentScene = std::make_shared<SceneModel>();
        m_play.endGame(m_play.CurrentChapter->returnScene.value_or(""));
        return;
    }
    m_play.updateScene();
}

void PlayChoices::pickOption(int number)
{
    if (!shown(m_play.GameOptionsPanel))
        return;
    if (engine::Object* option = m_play.GameOptionsPanel->findChild("Option" + std::to_string(number)))
        if (auto* button = option->getComponent<engine::Button>(); button && option->activeSelf())
            button->onTap({});
}

} // namespace novel
