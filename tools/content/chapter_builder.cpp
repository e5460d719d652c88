/*
 * Turns a run of calls into one ChapterPlan. beginSeries opens a series, and add, in which all the
 * line methods end, appends a scene to the newest series with a copy of the current stage. Scenes,
 * options and next links reach only the newest series, so one must be open first and must be
 * complete before the following one begins. Ids are the chapter id times a block size plus a
 * running number. finish moves the plan out, which makes it the last call.
 */
#include "chapter_builder.h"

#include <stdexcept>

namespace novel::content {

namespace {
// Ids of the generated scenes and series are far above every id the game fixes in its
// tables (all below 100000 for scenes and below 4000 for series), so they never clash.
constexpr int kScenesPerChapter = 10000;
// Numbers 1 to 99 of chapter 191 give the series ids 19101 to 19199; number 100 would be 19200,
// which lies in the block of chapter 192.
constexpr int kSeriesPerChapter = 100;

// Puts the stage's portrait into a scene's place of the same side.
void place(StageSlotPlan& into, const Slot& from)
{
    // The place's effect is left alone: a fade belongs to one scene and is not carried along with
    // the stage.
    into.imageID = from.imageId;
    into.scaleImage = from.scale;
    into.horizOff = from.horizontalOffset;
    into.verticalOff = from.verticalOffset;
}
} // namespace

ChapterBuilder::ChapterBuilder(int chapterId, int storyId, std::string title)
{
    m_chapter.chapterId = chapterId;
    m_chapter.storyId = storyId;
    m_chapter.chapterTitle = std::move(title);
}

// Must equal what newSeriesId hands out first, so that others can link to a chapter before it is
// built: chapter 42 gives 4201.
int ChapterBuilder::firstNewSeriesId(int chapterId) { return chapterId * kSeriesPerChapter + 1; }

int ChapterBuilder::newSeriesId()
{
    if (m_nextSeriesNumber >= kSeriesPerChapter)
        throw std::logic_error("chapter " + std::to_string(m_chapter.chapterId) + " has too many series");
    return m_chapter.chapterId * kSeriesPerChapter + m_nextSeriesNumber++;
}

void ChapterBuilder::beginSeries(int seriesId, std::string title, std::string type)
{
    SeriesPlan series;
    series.sceneSeriesId = seriesId;
    series.chapterId = m_chapter.chapterId;
    series.sceneTitle = std::move(title);
    series.seriesType = std::move(type);
    series.backgroundImageID = m_stage.background;
    series.displayOrder = static_cast<int>(m_chapter.series.size()) + 1;
    m_chapter.series.push_back(std::move(series));
}

void ChapterBuilder::setNext(int seriesId, int chapterId)
{
    m_chapter.series.back().nextSeriesID = seriesId;
    m_chapter.series.back().nextChapterID = chapterId;
}

void ChapterBuilder::addOption(std::string name, int jumpSeriesId, int jumpChapterId, int points)
{
    auto& options = m_chapter.series.back().options;
    OptionPlan option;
    // Options have a counter of their own, so an option and a series may carry the same number.
    option.optionID = m_chapter.chapterId * kSeriesPerChapter + m_nextOptionNumber++;
    option.optionName = std::move(name);
    option.jumpToSceneSeriesID = jumpSeriesId;
    option.jumpToChapterID = jumpChapterId;
    option.awardGamePoints = points;
    option.stackOrder = static_cast<int>(options.size()) + 1;
    // The first option already turns the series into a choice, whatever type beginSeries gave it.
    m_chapter.series.back().seriesType = "choice";
    options.push_back(std::move(option));
}

void ChapterBuilder::clearPortraits()
{
    // An id of 0 empties the place; its scale and offsets stay for the next portrait.
    m_stage.left.imageId = 0;
    m_stage.right.imageId = 0;
    m_stage.center.imageId = 0;
}

void ChapterBuilder::centre(const Speaker& who, Mood mood)
{
    clearPortraits();
    // A base of 2001 with Mood::Shy (5) shows picture 2006; a speaker without portraits leaves the
    // stage empty.
    m_stage.center.imageId = who.portraitBase ? who.portraitBase + static_cast<int>(mood) : 0;
}

void ChapterBuilder::pair(const Speaker& left, Mood leftMood, const Speaker& right, Mood rightMood)
{
    clearPortraits();
    m_stage.left.imageId = left.portraitBase ? left.portraitBase + static_cast<int>(leftMood) : 0;
    m_stage.right.imageId = right.portraitBase ? right.portraitBase + static_cast<int>(rightMood) : 0;
}

ScenePlan& ChapterBuilder::add(std::string_view actor, std::string_view plate, std::string_view type, bool hidePlate,
                               std::string_view text)
{
    if (m_chapter.series.empty())
        throw std::logic_error("scene added before the first series of chapter " + std::to_string(m_chapter.chapterId));
    auto& series = m_chapter.series.back();
    ScenePlan scene;
    // A pinned id serves one scene and uses up no running number, so the ids around it stay
    // consecutive.
    if (m_pinnedSceneId != 0) {
        scene.sceneID = m_pinnedSceneId;
        m_pinnedSceneId = 0;
    } else {
        if (m_nextSceneNumber >= kScenesPerChapter)
            throw std::logic_error("chapter " + std::to_string(m_chapter.chapterId) + " has too many scenes");
        scene.sceneID = m_chapter.chapterId * kScenesPerChapter + m_nextSceneNumber++;
    }
    scene.sceneSeriesID = series.sceneSeriesId;
    scene.actorTalking = actor;
    scene.actorDisplayName = plate;
    scene.dialogType = type;
    scene.hideDisplayName = hidePlate;
    scene.dialogText = text;
    scene.backgroundImageID = m_stage.background;
    scene.bckgrdMusicSoundID = m_stage.music;
    place(scene.stageLeftPos, m_stage.left);
    place(scene.stageRightPos, m_stage.right);
    place(scene.stageCenterPos, m_stage.center);
    scene.sceneDisplayOrder = static_cast<int>(series.scenes.size()) + 1;
    // A series opened before the stage had a background takes that of its first scene to have one.
    if (series.backgroundImageID == 0)
        series.backgroundImageID = m_stage.background;
    series.scenes.push_back(std::move(scene));
    return series.scenes.back();
}

ScenePlan& ChapterBuilder::narrate(std::string_view text) { return add("Narrator", "", "narration", true, text); }

ScenePlan& ChapterBuilder::say(const Speaker& who, std::string_view text)
{
    return add(who.key, who.plate, "speech", false, text);
}

ScenePlan& ChapterBuilder::thinkAs(const Speaker& who, std::string_view text)
{
    return add(who.key, who.plate, "thought", false, text);
}

ScenePlan& ChapterBuilder::player(std::string_view text) { return add("Player", "PlayerName", "speech", false, text); }

ScenePlan& ChapterBuilder::playerThought(std::string_view text)
{
    return add("Player", "PlayerName", "thought", false, text);
}

ScenePlan& ChapterBuilder::noDialogue() { return add("", "", "narration", true, "[NoDialogue]"); }

ChapterPlan ChapterBuilder::finish() { return std::move(m_chapter); }

std::string withName(std::string_view text, std::string_view name)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // Near the end compare sees fewer than four characters and simply reports a difference.
        // The inserted name is not scanned again, so a "{me}" inside it would stay.
        if (text.compare(i, 4, "{me}") == 0) {
            out += name;
            i += 4;
        } else {
            out += text[i++];
        }
    }
    return out;
}

} // namespace novel::content
