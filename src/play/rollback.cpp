// Rollback: the lines shown in this chapter, stepped back and forward again, and the
// log's rows that roll back to their line.
#include "play/rollback.h"

#include "core/game_data_loader.h"
#include "core/story_services.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "play/game_play_controller.h"
#include "play/game_point_manager.h"
#include "play/game_state_triggers.h"
#include "state/play_position.h"
#include "state/pref_access.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace novel {

namespace {

bool shown(const engine::Object* object) { return object && object->activeSelf(); }

void storePoints(GamePointManager& manager, const std::vector<int>& points, const std::vector<int>& chapters, int story)
{
    manager.gamePoints = points;
    manager.gamePointsChapterIDs = chapters;
    manager.storyId = story;
    pref::set<PrefKey::GamePointsStoryId>(story);
    pref::setArray<PrefKey::GamePoints>(points);
    pref::setArray<PrefKey::GamePointsChapters>(chapters);
}

void show(engine::Object* object, bool visible)
{
    if (object)
        object->setActive(visible);
}

} // namespace

void Rollback::clear()
{
    m_shownLines.clear();
    m_depth = 0;
}

void Rollback::record()
{
    const int chapterId = m_play.CurrentChapter ? m_play.CurrentChapter->chapterId : 0;
    // Rollback stays within the chapter being read.
    if (!m_shownLines.empty() && m_shownLines.back().chapterId != chapterId)
        m_shownLines.clear();
    ShownLine line;
    line.chapterId = chapterId;
    line.seriesId =
        m_play.CurrentSceneSeries ? m_play.CurrentSceneSeries->sceneSeriesId : m_play.CurrentScene->sceneSeriesID;
    line.sceneId = m_play.CurrentScene->sceneID;
    line.backgroundId = m_play.previousBackgroundId;
    line.actorLeft = std::max(m_play.actorLeft.previousId, 0);
    line.actorRight = std::max(m_play.actorRight.previousId, 0);
    line.actorCenter = std::max(m_play.actorCenter.previousId, 0);
    line.musicId = m_play.music.trackPlaying;
    // The log entry of this line, when its text is already out (a scene that fades in
    // writes it when the fade ends, see noteLogEntry).
    if (m_lastLogSceneId == line.sceneId)
        line.logSerial = m_lastLogSerial;
    m_lastLogSceneId = 0;
    m_shownLines.push_back(std::move(line));
    if (int(m_shownLines.size()) > kShownLineLimit)
        m_shownLines.erase(m_shownLines.begin());
    m_depth = 0;
    m_newestPoints.reset();
}

void Rollback::stepBack()
{
    if (int(m_shownLines.size()) - 1 - m_depth <= 0)
        return;
    rollBackTo(int(m_shownLines.size()) - 2 - m_depth);
}

void Rollback::stepForward()
{
    if (m_depth <= 0)
        return;
    rollBackTo(int(m_shownLines.size()) - m_depth);
}

void Rollback::readOn()
{
    if (m_depth <= 0 || shown(m_play.fadeCoverPanel))
        return;
    const int index = int(m_shownLines.size()) - m_depth;
    --m_depth;
    showShownLine(std::size_t(index));
}

void Rollback::rollBackTo(int index)
{
    // A screen fade ends by staging the scene it leads to; stepping back waits for it.
    if (index < 0 || index >= int(m_shownLines.size()) || shown(m_play.fadeCoverPanel))
        return;
    m_play.reading.setAutoForward(false);
    if (m_play.fastForwardSpeed > 1)
        m_play.fastForward.stop();
    show(m_play.MenuLog, false);
    if (shown(m_play.GameOptionsPanel))
        m_play.choices.removeGameOptionsPanel();
    if (m_depth == 0 && m_play.gameStateTriggers) {
        const GamePointManager& now = m_play.gameStateTriggers->gamePointManager;
        m_newestPoints = Points {now.gamePoints, now.gamePointsChapterIDs, now.storyId};
    }
    m_depth = int(m_shownLines.size()) - 1 - index;
    showShownLine(std::size_t(index));
}

void Rollback::showPointsOf(std::size_t index)
{
    if (!m_play.gameStateTriggers)
        return;
    GamePointManager& points = m_play.gameStateTriggers->gamePointManager;
    for (std::size_t j = index; j < m_shownLines.size(); ++j)
        if (const ShownLine& line = m_shownLines[j]; line.choiceFollowed) {
            if (points.gamePoints != line.pointsBefore || points.gamePointsChapterIDs != line.pointChaptersBefore ||
                points.storyId != line.pointStoryBefore)
                storePoints(points, line.pointsBefore, line.pointChaptersBefore, line.pointStoryBefore);
            return;
        }
    if (m_newestPoints &&
        (points.gamePoints != m_newestPoints->points || points.gamePointsChapterIDs != m_newestPoints->chapters ||
         points.storyId != m_newestPoints->story))
        storePoints(points, m_newestPoints->points, m_newestPoints->chapters, m_newestPoints->story);
}

void Rollback::showShownLine(std::size_t index)
{
    const ShownLine& line = m_shownLines[index];
    GameDataLoader* loader = m_play.gameController ? m_play.gameController->loader() : nullptr;
    auto storyScene = loader ? loader->GetScene(line.sceneId) : nullptr;
    if (!storyScene)
        return;
    // The scene as it was staged: what an earlier scene left on screen included.
    auto staged = std::make_shared<SceneModel>(*storyScene);
    staged->backgroundImageID = line.backgroundId;
    staged->stageLeftPosImageID = line.actorLeft;
    staged->stageRightPosImageID = line.actorRight;
    staged->stageCenterPosImageID = line.actorCenter;
    m_play.CurrentScene = staged;
    if (auto current = loader->GetCurrentChapter())
        m_play.CurrentSceneSeries = current->getSceneSeries(line.seriesId);
    savePlayPosition({line.chapterId, line.seriesId, line.sceneId});
    showPointsOf(index);

    m_play.removeFadePanel();
    m_play.stage.setBackground();
    m_play.stage.setActors();
    if (line.musicId > 0 && line.musicId != m_play.music.trackPlaying) {
        m_play.previousMusicId = 0;
        m_play.music.playBackgroundMusic(line.musicId);
    } else if (line.musicId == 0 && m_play.music.trackPlaying > 0) {
        m_play.music.stopMusic();
    }
    m_play.previousMusicId = line.musicId;
    m_play.dialogue.setDialog(false);
    if (line.choiceFollowed)
        m_play.choices.displayGameOptions();
}

void Rollback::noteLogEntry(int sceneId)
{
    m_lastLogSerial = m_logEntriesWritten++;
    m_lastLogSceneId = sceneId;
    // A scene that faded in was remembered before its line was out.
    if (!m_shownLines.empty() && m_shownLines.back().sceneId == m_lastLogSceneId && m_shownLines.back().logSerial < 0) {
        m_shownLines.back().logSerial = m_lastLogSerial;
        m_lastLogSceneId = 0;
    }
}

void Rollback::beforeChoice(GamePointManager& points)
{
    if (m_depth > 0 && !m_shownLines.empty()) {
        // Chosen again after stepping back: the road taken before is dropped, and so are
        // the points the earlier choice awarded.
        m_shownLines.resize(m_shownLines.size() - std::size_t(m_depth));
        m_depth = 0;
        m_newestPoints.reset();
        ShownLine& line = m_shownLines.back();
        if (line.choiceFollowed)
            storePoints(points, line.pointsBefore, line.pointChaptersBefore, line.pointStoryBefore);
    }
    if (!m_shownLines.empty()) {
        ShownLine& line = m_shownLines.back();
        line.choiceFollowed = true;
        line.pointsBefore = points.gamePoints;
        line.pointChaptersBefore = points.gamePointsChapterIDs;
        line.pointStoryBefore = points.storyId;
    }
}

// --- saved with a slot -----------------------------------------------------------------

nlohmann::json Rollback::savedState(std::size_t logSize) const
{
    using Json = nlohmann::json;
    const long onScreen = long(m_shownLines.size()) - 1 - m_depth;
    // Entry k of the log now holds serial base + k.
    const long base = m_logEntriesWritten - long(logSize);
    long logBefore = long(logSize);
    if (onScreen >= 0 && m_shownLines[std::size_t(onScreen)].logSerial >= base)
        logBefore = m_shownLines[std::size_t(onScreen)].logSerial - base;
    Json lines = Json::array();
    for (long i = 0; i < onScreen; ++i) {
        const ShownLine& l = m_shownLines[std::size_t(i)];
        lines.push_back({{"chapter", l.chapterId},
                         {"series", l.seriesId},
                         {"scene", l.sceneId},
                         {"background", l.backgroundId},
                         {"left", l.actorLeft},
                         {"right", l.actorRight},
                         {"center", l.actorCenter},
                         {"music", l.musicId},
                         {"log", l.logSerial >= base && l.logSerial - base < logBefore ? l.logSerial - base : -1},
                         {"choice", l.choiceFollowed},
                         {"pointsBefore", l.pointsBefore},
                         {"pointChaptersBefore", l.pointChaptersBefore},
                         {"pointStoryBefore", l.pointStoryBefore}});
    }
    return {{"lines", std::move(lines)}, {"logBefore", logBefore}};
}

void Rollback::restoreState(const nlohmann::json& saved, std::size_t logSize)
{
    clear();
    m_logEntriesWritten = long(logSize);
    m_lastLogSerial = -1;
    m_lastLogSceneId = 0;
    auto lines = saved.find("lines");
    if (lines == saved.end() || !lines->is_array())
        return;
    auto number = [](const nlohmann::json& o, const char* name) {
        auto it = o.find(name);
        return it != o.end() && it->is_number_integer() ? it->get<long>() : 0L;
    };
    auto numbers = [](const nlohmann::json& o, const char* name) {
        std::vector<int> out;
        auto it = o.find(name);
        if (it != o.end() && it->is_array())
            for (const auto& v : *it)
                if (v.is_number_integer() && out.size() < 50)
                    out.push_back(v.get<int>());
        return out;
    };
    const int chapter = m_play.CurrentChapter ? m_play.CurrentChapter->chapterId : 0;
    for (const auto& l : *lines) {
        if (!l.is_object() || number(l, "chapter") != chapter || number(l, "scene") <= 0)
            continue;
        ShownLine line;
        line.chapterId = chapter;
        line.seriesId = int(number(l, "series"));
        line.sceneId = int(number(l, "scene"));
        line.backgroundId = int(number(l, "background"));
        line.actorLeft = int(number(l, "left"));
        line.actorRight = int(number(l, "right"));
        line.actorCenter = int(number(l, "center"));
        line.musicId = int(number(l, "music"));
        const long log = number(l, "log");
        line.logSerial = log >= 0 && log < long(logSize) && l.contains("log") ? log : -1;
        auto choice = l.find("choice");
        line.choiceFollowed = choice != l.end() && choice->is_boolean() && choice->get<bool>();
        line.pointsBefore = numbers(l, "pointsBefore");
        line.pointChaptersBefore = numbers(l, "pointChaptersBefore");
        line.pointStoryBefore = int(number(l, "pointStoryBefore"));
        m_shownLines.push_back(std::move(line));
    }
    if (int(m_shownLines.size()) >= kShownLineLimit)
        m_shownLines.erase(m_shownLines.begin(), m_shownLines.end() - (kShownLineLimit - 1));
}

// --- the log's rows --------------------------------------------------------------------

// One transparent row over each log entry that belongs to a line of this chapter; a tap
// on it rolls back to that line.
void Rollback::fillLogRows()
{
    if (!m_play.dialogHistoryText)
        return;
    engine::Object& history = m_play.dialogHistoryText->object();
    // The rows of the last opening go (the event system forgets them before they are freed).
    if (m_logRows)
        m_logRows->destroy();
    m_logRows = &history.createChild("LogEntries");
    m_logRows->addComponent<engine::RectTransform>().fill();
    const std::string full = m_play.dialogHistoryText->text;
    std::string before;
    float top = 0;
    for (std::size_t k = 0; k < m_play.dialogHistory.size(); ++k) {
        before += m_play.dialogHistory[k];
        m_play.dialogHistoryText->text = before;
        const float bottom = m_play.dialogHistoryText->preferredHeight();
        const long serial = m_logEntriesWritten - long(m_play.dialogHistory.size()) + long(k);
        int lineIndex = -1;
        for (std::size_t i = 0; i < m_shownLines.size(); ++i)
            if (m_shownLines[i].logSerial == serial)
                lineIndex = int(i);
        if (lineIndex >= 0) {
            engine::Object& row = m_logRows->createChild("LogEntry" + std::to_string(k + 1));
            auto& rect = row.addComponent<engine::RectTransform>();
            rect.anchorMin = {0, 0};
            rect.anchorMax = {1, 0};
            rect.pivot = {0.5f, 0};
            rect.anchoredPosition = {0, top};
            rect.sizeDelta = {0, std::max(bottom - top, 1.0f)};
            row.addComponent<engine::Image>().color = engine::Color::clear();
            row.addComponent<engine::Button>().addListener([this, lineIndex] { rollBackTo(lineIndex); });
            // The row's words, unseen (the log shows them), for reading the focused row aloud.
            engine::Object& words = row.createChild("Text");
            words.addComponent<engine::RectTransform>().fill();
            auto& label = words.addComponent<engine::Label>();
            label.text = m_play.dialogHistory[k];
            label.fontSize = m_play.dialogHistoryText->fontSize;
            label.color = engine::Color::clear();
        }
        top = bottom;
    }
    m_play.dialogHistoryText->text = full;
}

} // namespace novel
