/*
 * Turns the running play screen into a save record and puts a loaded record back into it. A visit
 * runs in a fixed order: takeLoad() fetches the pending record, begin() restores log, rollback
 * lines and stage before the first scene shows, and afterFirstScene() applies the rest and lets
 * the record go. While that record is held, sceneShown() makes no automatic save. Otherwise it
 * captures a record at a chapter's first scene, which update() writes once the line is out. From
 * begin() to end() this object is registered as the source that save_slots asks for the play
 * state.
 */
#include "play/play_saves.h"

#include "core/game_data_loader.h"
#include "core/route_table.h"
#include "core/story_services.h"
#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "play/game_play_controller.h"
#include "play/game_state_triggers.h"
#include "saves/slot_screen.h"
#include "saves/slot_store.h"
#include "saves/slot_thumbnail.h"
#include "state/pref_access.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace novel {

namespace {

bool shown(const engine::Object* object) { return object && object->activeSelf(); }

// The route a chapter belongs to, by the story index.
std::string routeNameOf(StoryServices* services, const ChapterModel& chapter)
{
    // An empty name means that the route is unknown: no loader, no story data, or no route that
    // lists the chapter's story.
    GameDataLoader* loader = services ? services->loader() : nullptr;
    if (!loader || !loader->GetGameData())
        return {};
    // A null route counts as one without stories. Route ids start at 1 and the table at 0, so id 1
    // reads kRoutes[0]; ids outside the table are passed over.
    for (const auto& route : loader->GetGameData()->routes)
        for (const auto& story : route ? route->stories : decltype(route->stories) {})
            if (story && story->storyId == chapter.storyId && route->routeId >= 1 &&
                route->routeId <= int(kRoutes.size()))
                return std::string(kRoutes[std::size_t(route->routeId - 1)].name);
    return {};
}

} // namespace

// Unregisters even if the screen never called end(), so save_slots is not left with a pointer to a
// destroyed object.
PlaySaves::~PlaySaves() { end(); }

void PlaySaves::end()
{
    // Clears the registration only if it is still this object's, so a source registered since then
    // stays. A second call does nothing.
    if (save_slots::playSource() == this)
        save_slots::setPlaySource(nullptr);
}

std::optional<SaveRecord> PlaySaves::saveRecord()
{
    const Game_PlayController& p = m_play;
    // Nothing can be saved without a running chapter and a scene with a positive id.
    if (!p.playing() || !p.CurrentChapter || !p.CurrentScene || p.CurrentScene->sceneID <= 0)
        return std::nullopt;
    SaveRecord r;
    r.chapterId = p.CurrentChapter->chapterId;
    r.seriesId = p.CurrentSceneSeries ? p.CurrentSceneSeries->sceneSeriesId : p.CurrentScene->sceneSeriesID;
    r.sceneId = p.CurrentScene->sceneID;
    r.route = routeNameOf(p.gameController, *p.CurrentChapter);
    r.chapterTitle = p.CurrentChapter->chapterTitle.value_or("");
    r.words = firstWords(p.dialogue.currentLine(), 48);
    if (p.gameStateTriggers) {
        const GamePointManager& points = p.gameStateTriggers->gamePointManager;
        r.points = points.gamePoints;
        r.pointChapters = points.gamePointsChapterIDs;
        r.pointStory = points.storyId;
    }
    // The target ids count only while a jump is armed; otherwise the record keeps its defaults.
    if (pref::get<PrefKey::ForceRedirect>() > 0) {
        r.forcedChapterId = pref::get<PrefKey::ForceRedirectChapterId>();
        r.forcedSeriesId = pref::get<PrefKey::ForceRedirectSceneSeriesId>();
        r.forcedSceneId = pref::get<PrefKey::ForceRedirectSceneId>();
    }
    // The track started last, not the scene's own id: a scene that names none may still have
    // earlier music playing.
    r.musicId = p.music.trackPlaying;
    nlohmann::json state = p.rollback.savedState(p.dialogHistory.size());
    // Capped at the log's size, so the range copied below stays inside it. With 10 entries and a
    // "logBefore" of 8, the first 8 are saved; without that value, all 10.
    const auto logBefore =
        std::min<std::size_t>(p.dialogHistory.size(), state.value("logBefore", p.dialogHistory.size()));
    // These parts are stored every time. "stage" is added below only when no fade cover is up; a
    // record without it makes begin() keep the scene's own images.
    r.play = {{"log", std::vector<std::string>(p.dialogHistory.begin(), p.dialogHistory.begin() + long(logBefore))},
              {"lines", std::move(state["lines"])},
              {"endOfStory", p.sceneIsEndOfGame}};
    // The stage as it stands, unless a fade is still on its way to the scene's own.
    if (!shown(p.fadeCoverPanel))
        r.play["stage"] = {{"background", p.previousBackgroundId},
                           {"left", std::max(p.actorLeft.previousId, 0)},
                           {"right", std::max(p.actorRight.previousId, 0)},
                           {"center", std::max(p.actorCenter.previousId, 0)}};
    return r;
}

std::vector<engine::Object*> PlaySaves::overlays()
{
    // The menu panels go in unchecked, so an entry can be null.
    std::vector<engine::Object*> out {m_play.MenuOptions, m_play.MenuLog, m_play.MenuSettings};
    if (saveScreen)
        out.push_back(saveScreen->panel);
    if (loadScreen)
        out.push_back(loadScreen->panel);
    return out;
}

// Must run before begin(), which reads the result. With no load pending, m_loaded is empty and the
// visit is an ordinary one.
void PlaySaves::takeLoad() { m_loaded = save_slots::takePendingLoad(); }

void PlaySaves::begin()
{
    save_slots::setPlaySource(this);
    // Clears what an earlier visit may have left, above all a chapter start still waiting to be
    // written.
    m_outdated = false;
    m_autoRecord.reset();
    if (!m_loaded)
        return;
    const SaveRecord& r = *m_loaded;
    // A save whose scene the story no longer has starts its chapter over (the start
    // sequence has done so); nothing else of it fits that story.
    if (!m_play.CurrentScene || m_play.CurrentScene->sceneID != r.sceneId || !m_play.CurrentChapter ||
        m_play.CurrentChapter->chapterId != r.chapterId) {
        // Just noted here; afterFirstScene() tells the player once the scene is up.
        m_outdated = true;
        return;
    }
    const nlohmann::json& state = r.play;
    std::vector<std::string> log;
    // A missing log gives an empty one, and entries that are not text are dropped.
    if (auto it = state.find("log"); it != state.end() && it->is_array())
        for (const auto& entry : *it)
            if (entry.is_string())
                log.push_back(entry.get<std::string>());
    // Drops the oldest entries: with a limit of 60, a log of 75 loses its first 15.
    if (int(log.size()) > m_play.dialogueHistoryLimit)
        log.erase(log.begin(), log.end() - m_play.dialogueHistoryLimit);
    m_play.dialogHistory = std::move(log);
    // Comes after the log is in place, because it is given the restored log's size.
    m_play.rollback.restoreState(state, m_play.dialogHistory.size());
    // The scene as it was staged, with what earlier scenes had left on stage.
    if (auto stage = state.find("stage"); stage != state.end() && stage->is_object()) {
        // The ids are changed on a copy, so the story's own scene stays as written when it is
        // shown again.
        auto staged = std::make_shared<SceneModel>(*m_play.CurrentScene);
        // A missing or non-integer id falls back to the scene's own.
        auto id = [&](const char* name, int fallback) {
            auto it = stage->find(name);
            return it != stage->end() && it->is_number_integer() ? it->get<int>() : fallback;
        };
        staged->backgroundImageID = id("background", staged->backgroundImageID);
        staged->stageLeftPosImageID = id("left", staged->stageLeftPosImageID);
        staged->stageRightPosImageID = id("right", staged->stageRightPosImageID);
        staged->stageCenterPosImageID = id("center", staged->stageCenterPosImageID);
        m_play.CurrentScene = staged;
    }
}

void PlaySaves::afterFirstScene()
{
    if (!m_loaded)
        return;
    // Empties m_loaded on both paths below, so later chapter starts are saved automatically again.
    const SaveRecord r = *std::exchange(m_loaded, std::nullopt);
    if (m_outdated) {
        engine::DebugLog::log("Saved scene " + std::to_string(r.sceneId) + " is not in chapter " +
                              std::to_string(r.chapterId) + " of this story, starting the chapter");
        m_play.reading.showSkipCaption("This save was made with an older story: its chapter starts again");
        return;
    }
    // The start sequence cleared any forced jump; the one armed when the save was made
    // is armed again.
    if (r.hasForcedJump()) {
        pref::set<PrefKey::ForceRedirect>(1);
        pref::set<PrefKey::ForceRedirectChapterId>(r.forcedChapterId);
        pref::set<PrefKey::ForceRedirectSceneSeriesId>(r.forcedSeriesId);
        pref::set<PrefKey::ForceRedirectSceneId>(r.forcedSceneId);
    }
    // Can only switch the flag on: a missing, non-boolean or false value leaves it as the start
    // sequence set it.
    if (auto end = r.play.find("endOfStory"); end != r.play.end() && end->is_boolean() && end->get<bool>())
        m_play.sceneIsEndOfGame = true;
}

void PlaySaves::sceneShown()
{
    if (!m_play.CurrentChapter || !m_play.CurrentScene)
        return;
    // Left before its line was out: the chapter start is saved without a thumbnail.
    if (m_autoRecord && m_play.CurrentScene->sceneID != m_autoScene)
        autoSave(false);
    // A loaded slot is not saved again as a chapter start.
    if (!m_loaded && m_play.CurrentScene->sceneID == m_play.CurrentChapter->firstSceneId) {
        // Captured now but written later, so the save holds the chapter's start. A waiting record
        // of another scene was written just above, before this could replace it.
        m_autoRecord = saveRecord();
        m_autoScene = m_play.CurrentScene->sceneID;
    }
}

void PlaySaves::autoSave(bool withThumbnail)
{
    if (!m_autoRecord)
        return;
    save_slots::Snapshot snapshot {std::move(*m_autoRecord), {}};
    // A moved-from optional still holds a value; without the reset, update() would save again on
    // the next frame.
    m_autoRecord.reset();
    if (withThumbnail)
        snapshot.thumbnail = captureThumbnail(m_play.engine(), overlays());
    (void)save_slots::save(save_slots::nextAutoSlot(), std::move(snapshot));
}

void PlaySaves::update()
{
    // The automatic save waits until its line is out, so that its thumbnail shows it.
    if (m_autoRecord && (m_play.bDialogIsFinished || m_play.dialogue.currentLine().empty()) &&
        !shown(m_play.fadeCoverPanel) && !isOpen())
        autoSave(true);
    auto& input = m_play.engine().input();
    // The quick keys rest while a slot screen is open; the same test above holds back the
    // automatic save.
    if (isOpen())
        return;
    if (input.getKeyDown(engine::Key::F6))
        quickSave();
    else if (input.getKeyDown(engine::Key::F9))
        quickLoad();
}

bool PlaySaves::isOpen() const { return (saveScreen && saveScreen->isOpen()) || (loadScreen && loadScreen->isOpen()); }

bool PlaySaves::back()
{
    // One call goes to one screen, which decides for itself what to close.
    for (SlotScreen* screen : {saveScreen, loadScreen})
        if (screen && screen->isOpen()) {
            screen->back();
            return true;
        }
    return false;
}

void PlaySaves::openSave()
{
    if (!saveScreen || isOpen())
        return;
    // Taken before the screen opens, so that the thumbnail shows the scene alone.
    auto snapshot = save_slots::snapshot(m_play.engine());
    if (m_play.MenuOptions)
        m_play.MenuOptions->setActive(false);
    m_play.reading.setAutoForward(false);
    // The screen receives the snapshot made above, so what it saves is the moment before it
    // opened.
    saveScreen->open(std::move(snapshot));
}

void PlaySaves::openLoad()
{
    // Unlike openSave(), this needs no snapshot, as nothing is written.
    if (!loadScreen || isOpen())
        return;
    if (m_play.MenuOptions)
        m_play.MenuOptions->setActive(false);
    m_play.reading.setAutoForward(false);
    loadScreen->open();
}

void PlaySaves::quickSave()
{
    const int slot = save_slots::nextQuickSlot();
    // Either outcome is told in a caption, the failure with its reason.
    if (auto saved = save_slots::saveNow(m_play.engine(), slot); !saved.ok())
        m_play.reading.showSkipCaption("Could not quick save: " + saved.error().what);
    else
        m_play.reading.showSkipCaption("Quick saved");
}

void PlaySaves::quickLoad()
{
    const int slot = save_slots::newestQuickSlot();
    // Slot 0 stands for no quick save at all.
    if (slot == 0) {
        m_play.reading.showSkipCaption("There is no quick save yet (F6 makes one)");
        return;
    }
    // Only a failure is reported here.
    if (auto loaded = save_slots::load(m_play.engine(), slot); !loaded.ok())
        m_play.reading.showSkipCaption("Could not quick load: " + loaded.error().what);
}

} // namespace novel
