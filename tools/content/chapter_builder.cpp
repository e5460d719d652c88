#include "chapter_builder.h"

#include <stdexcept>

namespace novel::content {

namespace {
// Ids of the generated scenes and series are far above every id the game fixes in its
// tables (all below 100000 for scenes and below 4000 for series), so they never clash.
constexpr int kScenesPerChapter = 10000;
constexpr int kSeriesPerChapter = 100;

// Puts the stage's portrait into a scene's place of the same side.
void place(StageSlotSpec& into, const Slot& from)
{
    into.imageID = from.imageId;
    into.scaleImage = from.scale;
    into.horizOff = from.horizontalOffset;
    into.verticalOff = from.verticalOffset;
}
} // namespace

ChapterBuilder::ChapterBuilder(int chapterId, int storyId, std::string title)
{
    chapter_.chapterId = chapterId;
    chapter_.storyId = storyId;
    chapter_.chapterTitle = std::move(title);
}

int ChapterBuilder::firstNewSeriesId(int chapterId) { return chapterId * kSeriesPerChapter + 1; }

int ChapterBuilder::newSeriesId()
{
    if (nextSeriesNumber_ >= kSeriesPerChapter)
        throw std::logic_error("chapter " + std::to_string(chapter_.chapterId) + " has too many series");
    return chapter_.chapterId * kSeriesPerChapter + nextSeriesNumber_++;
}

void ChapterBuilder::beginSeries(int seriesId, std::string title, std::string type)
{
    SeriesSpec series;
    series.sceneSeriesId = seriesId;
    series.chapterId = chapter_.chapterId;
    series.sceneTitle = std::move(title);
    series.seriesType = std::move(type);
    series.backgroundImageID = stage_.background;
    series.displayOrder = static_cast<int>(chapter_.series.size()) + 1;
    chapter_.series.push_back(std::move(series));
}

void ChapterBuilder::setNext(int seriesId, int chapterId)
{
    chapter_.series.back().nextSeriesID = seriesId;
    chapter_.series.back().nextChapterID = chapterId;
}

void ChapterBuilder::addOption(std::string name, int jumpSeriesId, int jumpChapterId, int points)
{
    auto& options = chapter_.series.back().options;
    OptionSpec option;
    option.optionID = chapter_.chapterId * kSeriesPerChapter + nextOptionNumber_++;
    option.optionName = std::move(name);
    option.jumpToSceneSeriesID = jumpSeriesId;
    option.jumpToChapterID = jumpChapterId;
    option.awardGamePoints = points;
    option.stackOrder = static_cast<int>(options.size()) + 1;
    chapter_.series.back().seriesType = "choice";
    options.push_back(std::move(option));
}

void ChapterBuilder::clearPortraits()
{
    stage_.left.imageId = 0;
    stage_.right.imageId = 0;
    stage_.center.imageId = 0;
}

void ChapterBuilder::centre(const Speaker& who, Mood mood)
{
    clearPortraits();
    stage_.center.imageId = who.portraitBase ? who.portraitBase + static_cast<int>(mood) : 0;
}

void ChapterBuilder::pair(const Speaker& left, Mood leftMood, const Speaker& right, Mood rightMood)
{
    clearPortraits();
    stage_.left.imageId = left.portraitBase ? left.portraitBase + static_cast<int>(leftMood) : 0;
    stage_.right.imageId = right.portraitBase ? right.portraitBase + static_cast<int>(rightMood) : 0;
}

SceneSpec& ChapterBuilder::add(std::string_view actor, std::string_view plate, std::string_view type, bool hidePlate,
                               std::string_view text)
{
    if (chapter_.series.empty())
        throw std::logic_error("scene added before the first series of chapter " + std::to_string(chapter_.chapterId));
    auto& series = chapter_.series.back();
    SceneSpec scene;
    if (pinnedSceneId_ != 0) {
        scene.sceneID = pinnedSceneId_;
        pinnedSceneId_ = 0;
    } else {
        if (nextSceneNumber_ >= kScenesPerChapter)
            throw std::logic_error("chapter " + std::to_string(chapter_.chapterId) + " has too many scenes");
        scene.sceneID = chapter_.chapterId * kScenesPerChapter + nextSceneNumber_++;
    }
    scene.sceneSeriesID = series.sceneSeriesId;
    scene.actorTalking = actor;
    scene.actorDisplayName = plate;
    scene.dialogType = type;
    scene.hideDisplayName = hidePlate;
    scene.dialogText = text;
    scene.backgroundImageID = stage_.background;
    scene.bckgrdMusicSoundID = stage_.music;
    place(scene.stageLeftPos, stage_.left);
    place(scene.stageRightPos, stage_.right);
    place(scene.stageCenterPos, stage_.center);
    scene.sceneDisplayOrder = static_cast<int>(series.scenes.size()) + 1;
    if (series.backgroundImageID == 0)
        series.backgroundImageID = stage_.background;
    series.scenes.push_back(std::move(scene));
    return series.scenes.back();
}

SceneSpec& ChapterBuilder::narrate(std::string_view text) { return add("Narrator", "", "narration", true, text); }

SceneSpec& ChapterBuilder::say(const Speaker& who, std::string_view text)
{
    return add(who.key, who.plate, "speech", false, text);
}

SceneSpec& ChapterBuilder::thinkAs(const Speaker& who, std::string_view text)
{
    return add(who.key, who.plate, "thought", false, text);
}

SceneSpec& ChapterBuilder::player(std::string_view text) { return add("Player", "PlayerName", "speech", false, text); }

SceneSpec& ChapterBuilder::playerThought(std::string_view text)
{
    return add("Player", "PlayerName", "thought", false, text);
}

SceneSpec& ChapterBuilder::noDialogue() { return add("", "", "narration", true, "[NoDialogue]"); }

ChapterSpec ChapterBuilder::finish() { return std::move(chapter_); }

std::string withName(std::string_view text, std::string_view name)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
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
