/*
 * Writes the index tree of a game, or one chapter with its series, as indented text to the stream
 * it is given. Both dumps share one chapter header line, and optional texts pass through one
 * quoting helper. The models are only read, never sorted, so records appear in the order their
 * lists hold at that moment, whatever their order fields say. The record pointers in the lists are
 * followed unchecked and must not be null.
 */
#include "core/story_dump.h"

#include <optional>
#include <string>

namespace novel {

namespace {

// The quotes keep an empty text, shown as "", apart from an absent one. Newlines and quotes are
// escaped so that a text cannot break its record's line or seem to end early; other characters
// pass through as they are.
std::string shown(const std::optional<std::string>& text)
{
    if (!text)
        return "<absent>";
    std::string out = "\"";
    for (char c : *text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
    return out + "\"";
}

// The caller gives the indent because the same line stands under a story in one dump and at the
// top of the other. The flags at the end appear only when set.
void dumpChapterHeader(const ChapterModel& c, std::ostream& out, const char* indent)
{
    out << indent << "chapter " << c.chapterId << " story=" << c.storyId << " title=" << shown(c.chapterTitle)
        << " start=" << c.firstSceneSeriesId << "/" << c.firstSceneId << " return=" << shown(c.returnScene)
        << (c.chapterIsLocked ? " locked" : "") << (c.isGameStart ? " game-start" : "") << "\n";
}

void dumpScene(const SceneModel& s, std::ostream& out)
{
    // The two stage effects are left out entirely when absent, unlike the other optional texts,
    // which then show <absent>.
    out << "      scene " << s.sceneID << " series=" << s.sceneSeriesID << " order=" << s.sceneDisplayOrder
        << " actor=" << shown(s.actorTalking) << " plate=" << shown(s.actorDisplayName)
        << " type=" << shown(s.dialogType) << " text=" << shown(s.dialogText) << " bg=" << s.backgroundImageID
        << " left=" << s.stageLeftPosImageID << " right=" << s.stageRightPosImageID
        << " centre=" << s.stageCenterPosImageID << " music=" << s.bckgrdMusicSoundID << " effect=" << s.effectSoundID
        << (s.stageLeftPosEffect ? " leftEffect=" + shown(s.stageLeftPosEffect) : "")
        << (s.stageRightPosEffect ? " rightEffect=" + shown(s.stageRightPosEffect) : "") << "\n";
}

} // namespace

void dumpGame(const GameModel& game, std::ostream& out)
{
    out << "game " << game.gameId << "\n";
    for (const auto& route : game.routes) {
        out << "  route " << route->routeId << "\n";
        for (const auto& story : route->stories) {
            out << "    story " << story->storyId << " route=" << story->routeId << " name=" << shown(story->storyName)
                << " type=" << story->storyType << (story->storyIsComingSoon ? " coming-soon" : "") << "\n";
            for (const auto& chapter : story->chapters)
                dumpChapterHeader(*chapter, out, "      ");
        }
    }
}

void dumpChapter(const ChapterModel& chapter, std::ostream& out)
{
    dumpChapterHeader(chapter, out, "");
    // A chapter whose series list is absent still gets its header line.
    if (!chapter._sceneSeries)
        return;
    for (const auto& series : *chapter._sceneSeries) {
        out << "  series " << series->sceneSeriesId << " chapter=" << series->chapterId
            << " title=" << shown(series->sceneTitle) << " next=" << series->nextSeriesID;
        // A jump into another chapter reads next=12@3, series 12 of chapter 3. Without the suffix
        // the chapter stays the same, since 0 means just that.
        if (series->nextChapterID)
            out << "@" << series->nextChapterID;
        out << " order=" << series->displayOrder << "\n";
        // Absent scene or option lists print nothing, so here they look the same as empty ones.
        if (series->_scenes)
            for (const auto& scene : *series->_scenes)
                dumpScene(*scene, out);
        if (series->_options)
            for (const auto& option : *series->_options)
                out << "    option " << option->optionID << " " << shown(option->optionName) << " -> "
                    << option->jumpToSceneSeriesID << "@" << option->jumpToChapterID
                    << " points=" << option->awardGamePoints << " order=" << option->stackOrder << "\n";
    }
}

} // namespace novel
