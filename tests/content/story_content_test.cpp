// The demo story against the ids the game fixes: the chapter catalogue, the chapter
// lists and story menus, the route ends, story ends and gallery backgrounds, read
// through the game's own story loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "core/chapter_catalogue.h"
#include "core/chapter_reader.h"
#include "core/chapter_records.h"
#include "core/story_text.h"
#include "gallery/gallery_tables.h"
#include "generated_content.h"
#include "menus/chapter_list_tables.h"
#include "menus/story_menu_tables.h"
#include "state/state_trigger_tables.h"

namespace content_test {
namespace {

const StoryInfo& story() { return generatedContent().story; }

TEST(StoryContent, EveryChapterFileReadsWithoutError)
{
    // An empty index would leave no chapter to fail and so no read errors; this keeps such a story
    // from passing. The errors are then added one by one without stopping, so a single run shows
    // every chapter that failed.
    ASSERT_FALSE(story().chapters.empty());
    for (const auto& error : story().readErrors)
        ADD_FAILURE() << error;
}

TEST(StoryContent, EveryCatalogueChapterStartsAtItsCataloguePosition)
{
    for (const auto& row : novel::kChapterCatalogue) {
        auto chapter = story().chapters.find(row.chapterId);
        ASSERT_NE(chapter, story().chapters.end()) << "the index does not list chapter " << row.chapterId;
        EXPECT_FALSE(chapter->second.locked) << row.chapterId;
        const SeriesInfo* first = chapter->second.findSeries(row.firstSceneSeriesId);
        ASSERT_NE(first, nullptr) << "chapter " << row.chapterId << " lacks series " << row.firstSceneSeriesId;
        // front() on an empty vector is undefined, so an empty first series has to stop the test
        // here.
        ASSERT_FALSE(first->scenes.empty()) << row.firstSceneSeriesId;
        EXPECT_EQ(first->scenes.front(), row.firstSceneId) << "chapter " << row.chapterId;
    }
}

TEST(StoryContent, ListsLockedChaptersThatAJumpLeadsInto)
{
    std::set<int> locked;
    for (const auto& [id, chapter] : story().chapters)
        if (chapter.locked)
            locked.insert(id);
    // The set is filled completely before the jumps are searched, because a jump may lead into a
    // chapter that comes later in the map.
    EXPECT_GE(locked.size(), 3u);
    bool reached = false;
    for (const auto& [id, chapter] : story().chapters)
        for (const auto& series : chapter.series) {
            // Both ways out of a series count, the plain follow-on and the answers. One jump into
            // a locked chapter anywhere in the story is enough.
            reached = reached || locked.count(series.nextChapter);
            for (const auto& option : series.options)
                reached = reached || locked.count(option.jumpChapter);
        }
    EXPECT_TRUE(reached) << "no jump leads into a locked chapter, so the coming-soon screen is never shown";
}

TEST(StoryContent, MenusStartOnlyChaptersTheContentHolds)
{
    std::vector<int> started;
    for (const auto& list : novel::kChapterLists)
        for (const auto& button : list.buttons)
            started.push_back(button.chapterId);
    // An id of 0 in a story menu means that the menu has no such chapter, so it is skipped. The
    // chapter lists get no such exception: each of their buttons must start a real chapter.
    for (const auto& menu : novel::kStoryMenus)
        for (int id : {menu.firstChapterId, menu.secretChapterId})
            if (id != 0)
                started.push_back(id);
    for (int id : started) {
        // A started chapter needs both entries: the catalogue row, which holds its first series
        // and scene, and the index entry, which holds its content.
        EXPECT_NE(novel::findChapterCatalogueRow(id), nullptr) << id;
        EXPECT_EQ(story().chapters.count(id), 1u) << "a menu starts chapter " << id << " which the index lacks";
    }
}

TEST(StoryContent, EveryJumpLandsOnASeriesWithScenes)
{
    for (const auto& [id, chapter] : story().chapters)
        for (const auto& series : chapter.series) {
            // A chapter of 0 in a jump means the current chapter: in chapter 41, `next` 7 with
            // `nextChapter` 0 becomes the target (41, 7). A `next` of 0 means nothing follows and
            // adds no target, but each option is added unconditionally, so an answer must always
            // name an existing series.
            std::vector<std::pair<int, int>> targets; // chapter, series
            if (series.next > 0)
                targets.emplace_back(series.nextChapter ? series.nextChapter : id, series.next);
            for (const auto& option : series.options)
                targets.emplace_back(option.jumpChapter ? option.jumpChapter : id, option.jumpSeries);
            for (const auto& [targetChapter, targetSeries] : targets) {
                auto target = story().chapters.find(targetChapter);
                ASSERT_NE(target, story().chapters.end())
                    << "series " << series.id << " jumps to chapter " << targetChapter;
                const SeriesInfo* landing = target->second.findSeries(targetSeries);
                ASSERT_NE(landing, nullptr) << "series " << series.id << " jumps to missing series " << targetSeries;
                EXPECT_FALSE(landing->scenes.empty()) << targetSeries;
            }
        }
}

TEST(StoryContent, EverySeriesIsReachedFromAChapterStart)
{
    // A walk over the jump graph. `open` holds places still to visit and `reached` those already
    // seen. Starting from every catalogue row counts chapters opened from a menu as reached, while
    // a chapter outside the catalogue has to be entered by a jump.
    std::set<std::pair<int, int>> reached; // chapter, series
    std::vector<std::pair<int, int>> open;
    for (const auto& row : novel::kChapterCatalogue)
        open.emplace_back(row.chapterId, row.firstSceneSeriesId);
    while (!open.empty()) {
        const auto [chapterId, seriesId] = open.back();
        open.pop_back();
        // insert reports false for a pair seen before. Skipping it lets the walk end even when the
        // story loops back on itself.
        if (!reached.insert({chapterId, seriesId}).second)
            continue;
        auto chapter = story().chapters.find(chapterId);
        // Targets that do not exist are passed over quietly here, since
        // EveryJumpLandsOnASeriesWithScenes already reports them.
        if (chapter == story().chapters.end())
            continue;
        const SeriesInfo* series = chapter->second.findSeries(seriesId);
        if (!series)
            continue;
        if (series->next > 0)
            open.emplace_back(series->nextChapter ? series->nextChapter : chapterId, series->next);
        for (const auto& option : series->options)
            open.emplace_back(option.jumpChapter ? option.jumpChapter : chapterId, option.jumpSeries);
    }
    for (const auto& [id, chapter] : story().chapters)
        for (const auto& series : chapter.series)
            EXPECT_TRUE(reached.count({id, series.id}))
                << "nothing leads to series " << series.id << " of chapter " << id;
}

TEST(StoryContent, SceneIdsAreUniqueAndSeriesIdsOnlyRepeatWhereTheCatalogueSharesThem)
{
    // upper_bound moves to the next different id, so a scene that appears three times is reported
    // once rather than three times.
    for (auto it = story().scenes.begin(); it != story().scenes.end(); it = story().scenes.upper_bound(it->first))
        EXPECT_EQ(story().scenes.count(it->first), 1u) << "scene " << it->first << " appears more than once";

    // The catalogue starts two chapters in the same series; each of their files must hold it.
    std::map<int, int> cataloguedStarts;
    for (const auto& row : novel::kChapterCatalogue)
        ++cataloguedStarts[row.firstSceneSeriesId];
    std::map<int, int> seen;
    for (const auto& [id, chapter] : story().chapters)
        for (const auto& series : chapter.series)
            ++seen[series.id];
    for (const auto& [series, count] : seen) {
        // A series defined in two chapters is accepted only if exactly two catalogue rows start in
        // it. For a series that starts no chapter, the lookup yields 0, so an ordinary series
        // defined twice fails with 2 against 0.
        if (count > 1) {
            EXPECT_EQ(count, cataloguedStarts[series]) << "series " << series << " is defined " << count << " times";
        }
    }
}

// The series holding a scene, and whether the scene ends it with nothing to follow.
const SeriesInfo* seriesOf(const SceneInfo& scene)
{
    return story().chapters.at(scene.chapterId).findSeries(scene.seriesId);
}

bool endsItsSeriesWithNothingAfter(const SceneInfo& scene)
{
    // Three things must hold together: the scene is the last of its series, no series follows, and
    // no answers are offered. An answer would lead onwards just as `next` does.
    const SeriesInfo* series = seriesOf(scene);
    return series && series->scenes.back() == scene.id && series->next == 0 && series->options.empty();
}

TEST(StoryContent, RouteEndScenesCloseTheLastMainChapterAndTheirBranchesExist)
{
    for (const auto& row : novel::kRouteEnds) {
        const SceneInfo* trigger = story().findScene(row.triggerSceneId);
        ASSERT_NE(trigger, nullptr) << "route-end scene " << row.triggerSceneId;
        // Nothing may follow it in its series: a jump there would delay the redirect.
        EXPECT_TRUE(endsItsSeriesWithNothingAfter(*trigger)) << row.triggerSceneId;
        // The row repeats the chapter and series of each branch's first scene, so all three ids
        // are compared with the story. Moving an ending to another chapter without changing the
        // table fails here.
        for (const auto& branch : {row.bad, row.normal, row.happy}) {
            const SceneInfo* start = story().findScene(branch.sceneId);
            ASSERT_NE(start, nullptr) << branch.sceneId;
            EXPECT_EQ(start->chapterId, branch.chapterId) << branch.sceneId;
            EXPECT_EQ(start->seriesId, branch.sceneSeriesId) << branch.sceneId;
        }
    }
}

TEST(StoryContent, StoryEndScenesCloseAStoryTheirMenuLeadsTo)
{
    for (const auto& row : novel::kStoryEnds) {
        const SceneInfo* scene = story().findScene(row.sceneId);
        ASSERT_NE(scene, nullptr) << "story-end scene " << row.sceneId;
        EXPECT_TRUE(endsItsSeriesWithNothingAfter(*scene)) << row.sceneId;
        // The menu after the ending is the list that offers the chapter, or its story menu.
        const auto* list = novel::findChapterList(row.menuScene);
        // `list` is null when `menuScene` is not a chapter list, and the story-menu check below
        // then has to hold instead. Either one is enough.
        const bool onList = list && std::any_of(list->buttons.begin(), list->buttons.end(), [&](const auto& b) {
                                return b.chapterId == scene->chapterId;
                            });
        const bool storyMenu = story().chapters.at(scene->chapterId).returnScene == row.menuScene;
        EXPECT_TRUE(onList || storyMenu) << row.sceneId << " in chapter " << scene->chapterId << " returns to "
                                         << row.menuScene;
    }
}

TEST(StoryContent, EveryGalleryBackgroundIsShownInAReleasedChapter)
{
    std::set<int> shown;
    // Backgrounds that appear only in locked chapters do not count, because a player could never
    // unlock them.
    for (const auto& [id, scene] : story().scenes)
        if (!story().chapters.at(scene.chapterId).locked)
            shown.insert(scene.background);
    for (const auto& row : novel::kGalleryUnlocks)
        EXPECT_TRUE(shown.count(row.backgroundImageId))
            << "background " << row.backgroundImageId << " (" << row.firstKey << ")";
}

TEST(StoryContent, PortraitsWithTheirOwnCorrectionsAppearInTheirSlots)
{
    std::set<int> anySlot, leftSlot;
    for (const auto& [id, scene] : story().scenes) {
        // All three positions go into one set, for portraits that may stand anywhere; the left
        // position is also kept on its own for the ids that must appear there.
        anySlot.insert({scene.left, scene.right, scene.centre});
        leftSlot.insert(scene.left);
    }
    for (int id : {2521, 2541})
        EXPECT_TRUE(anySlot.count(id)) << id;
    std::vector<int> leftOnes {4106, 4169};
    // The range includes both ends, which adds twelve portraits to the two listed above.
    for (int id = 3956; id <= 3967; ++id)
        leftOnes.push_back(id);
    for (int id : leftOnes)
        EXPECT_TRUE(leftSlot.count(id)) << "portrait " << id << " never stands on the left";
}

TEST(StoryContent, UsesEveryKindOfScenePresentation)
{
    // The checks are plain function pointers, which works because none of the lambdas captures
    // anything. To require another kind of presentation, add a row; its name becomes the failure
    // message.
    struct Feature {
        const char* name;
        bool (*present)(const SceneInfo&);
    };
    const Feature features[] = {
        {"a scene without dialogue", [](const SceneInfo& s) { return s.text == "[NoDialogue]"; }},
        {"the player's name plate", [](const SceneInfo& s) { return s.plate == "PlayerName"; }},
        {"the first name in a line",
         [](const SceneInfo& s) { return s.text.find("[MC_FirstName]") != std::string::npos; }},
        {"the last name in a line",
         [](const SceneInfo& s) { return s.text.find("[MC_LastName]") != std::string::npos; }},
        {"a speech line", [](const SceneInfo& s) { return s.type == "speech"; }},
        {"a fade-in on arrival", [](const SceneInfo& s) { return s.leftEffect == "Fade-In"; }},
        {"a fade-out on leaving", [](const SceneInfo& s) { return s.rightEffect == "Fade-In"; }},
        {"a sound effect", [](const SceneInfo& s) { return s.effect > 0; }},
        {"an illustration", [](const SceneInfo& s) { return s.showCg != 0; }},
    };
    for (const auto& feature : features)
        EXPECT_TRUE(std::any_of(story().scenes.begin(), story().scenes.end(), [&](const auto& entry) {
            return feature.present(entry.second);
        })) << feature.name;

    std::set<int> tracks;
    std::size_t longest = 0;
    for (const auto& [id, chapter] : story().chapters) {
        std::size_t scenes = 0;
        for (const auto& series : chapter.series)
            scenes += series.scenes.size();
        // This counts the scenes of every series in the chapter, branches included, so it measures
        // how much the file holds, not how much one reading shows.
        longest = std::max(longest, scenes);
    }
    for (const auto& [id, scene] : story().scenes)
        tracks.insert(scene.music);
    EXPECT_GE(tracks.size(), 5u) << "the music hardly changes";
    EXPECT_GE(longest, 200u) << "no chapter is long enough to show the cost of a long chapter";
}

// Plays a main story from its first chapter to its route-end scene the way the play
// screen moves (next scene, next series, options), always taking the answer of rank
// `pick` by its points (clamped to the answers offered), and returns the points
// collected on the way.
int playToRouteEnd(int firstChapter, int routeEndScene, std::size_t pick)
{
    int chapterId = firstChapter;
    // `firstChapter` needs a catalogue row, as its first series comes from there. For the chapters
    // that menus start, MenusStartOnlyChaptersTheContentHolds checks this.
    const auto* row = novel::findChapterCatalogueRow(firstChapter);
    int seriesId = row->firstSceneSeriesId;
    std::size_t index = 0;
    int points = 0;
    // The cap ends the walk when the story jumps in a circle; it then returns -1 like the other
    // dead ends.
    for (int steps = 0; steps < 100000; ++steps) {
        const ChapterInfo& chapter = story().chapters.at(chapterId);
        const SeriesInfo* series = chapter.findSeries(seriesId);
        if (!series || index >= series->scenes.size())
            return -1;
        // This is tested before any move, so the result holds the points of every answer given
        // earlier, and reaching the route end counts even though nothing follows it.
        if (series->scenes[index] == routeEndScene)
            return points;
        // Answers and follow-on series matter only after the last scene of a series, so the walk
        // first steps through the rest of its scenes.
        if (index + 1 < series->scenes.size()) {
            ++index;
            continue;
        }
        int nextChapter = 0;
        if (!series->options.empty()) {
            // The answers ranked by the points they award, most first: `pick` 0 is the best
            // answer wherever the story shows it, 1 the one after it, 2 the least.
            std::vector<const OptionInfo*> ranked;
            for (const auto& option : series->options)
                ranked.push_back(&option);
            // The stable sort keeps answers with equal points in their stored order, so every run
            // takes the same path.
            std::stable_sort(ranked.begin(), ranked.end(),
                             [](const OptionInfo* a, const OptionInfo* b) { return a->points > b->points; });
            // With two answers, a `pick` of 2 is clamped to index 1, so the worst path takes the
            // lesser of the two instead of reading past the end.
            const OptionInfo& option = *ranked[std::min(pick, ranked.size() - 1)];
            points += option.points;
            nextChapter = option.jumpChapter;
            seriesId = option.jumpSeries;
        } else if (series->next > 0) {
            nextChapter = series->nextChapter;
            seriesId = series->next;
        } else {
            return -1; // the chapter ran out before the route end
        }
        // A chapter of 0 keeps the current one. Whether or not the chapter changes, reading goes
        // on at the first scene of the new series.
        if (nextChapter != 0)
            chapterId = nextChapter;
        index = 0;
    }
    return -1;
}

TEST(StoryContent, EachMainStoryCanReachEachOfItsEndings)
{
    for (const auto& routeEnd : novel::kRouteEnds) {
        // The loops below bind `m` by reference, so this points into the menu table itself and
        // stays valid after they end.
        const novel::StoryMenuRow* menu = nullptr;
        // The route end does not name its route, so the menu is found through the endings: it
        // belongs to the route whose main list has a good-ending button that starts this row's
        // happy chapter.
        for (const auto& m : novel::kStoryMenus)
            for (const auto& list : novel::kChapterLists)
                if (list.route == m.route && list.kind == novel::ChapterListKind::Main &&
                    novel::chapterForButton(list, "OnClickChapterGood") == routeEnd.happy.chapterId)
                    menu = &m;
        ASSERT_NE(menu, nullptr) << routeEnd.triggerSceneId;
        // Turns points into a percentage, counting two points per question as full marks. With 10
        // questions the factor is 100 / 20 = 5, so 20 points give 100. The division drops the
        // remainder before multiplying: 15 questions give a factor of 3, so the full 30 points
        // come to 90.
        const int factor = 100 / (2 * routeEnd.questionsAsked);
        const int best = playToRouteEnd(menu->firstChapterId, routeEnd.triggerSceneId, 0) * factor;
        const int middle = playToRouteEnd(menu->firstChapterId, routeEnd.triggerSceneId, 1) * factor;
        const int worst = playToRouteEnd(menu->firstChapterId, routeEnd.triggerSceneId, 2) * factor;
        // A path that never gets to the route end returns -1, which stays negative after scaling
        // for up to 50 questions, where the factor is at least 1. The test stops here rather than
        // comparing that with the thresholds.
        ASSERT_GE(worst, 0) << menu->route << ": the main story does not reach scene " << routeEnd.triggerSceneId;
        EXPECT_GE(best, routeEnd.happyEndingPerc) << menu->route << ": the happy ending is out of reach";
        // `goodEndingPerc` is the lower bound of the normal ending and `happyEndingPerc` its upper
        // bound, which already belongs to the happy ending. The middle answers must land between
        // the two, and the worst ones below both.
        EXPECT_GE(middle, routeEnd.goodEndingPerc) << menu->route;
        EXPECT_LT(middle, routeEnd.happyEndingPerc) << menu->route << ": the normal ending is out of reach";
        EXPECT_LT(worst, routeEnd.goodEndingPerc) << menu->route << ": the bad ending is out of reach";
    }
}

} // namespace
} // namespace content_test

namespace content_test {
namespace {

// The main chapters of every route's main story, in list order: what the chapter
// buttons start, without the prologue and the ending chapters.
std::vector<int> mainStoryChapters()
{
    std::vector<int> ids;
    for (const auto& list : novel::kChapterLists) {
        if (list.kind != novel::ChapterListKind::Main)
            continue;
        for (const auto& button : list.buttons) {
            // As a string_view the handler is compared by its characters, not by its address. A
            // button whose chapter is not in the index is left out too, so callers can look up
            // every returned id with at() without an exception.
            const std::string_view h = button.handler;
            if (h != "OnClickPrologue" && h != "OnClickChapterGood" && h != "OnClickChapterNormal" &&
                h != "OnClickChapterBad" && story().chapters.count(button.chapterId))
                ids.push_back(button.chapterId);
        }
    }
    return ids;
}

// A chapter read from its first scene taking the answer ranked `pick` by its points at
// every choice, until the story leaves the chapter: the lines shown and the choices met.
struct ChapterPath {
    // Counts scenes, each one as a line, over the series this path visits.
    int lines = 0;
    // Counts the series on this path that end in answers, including those that offer only one.
    int choices = 0;
};

ChapterPath readThrough(int chapterId, std::size_t pick)
{
    ChapterPath path;
    const ChapterInfo& chapter = story().chapters.at(chapterId);
    const auto* row = novel::findChapterCatalogueRow(chapterId);
    // A chapter without a catalogue row is read from the first series in its file.
    const SeriesInfo* series = chapter.findSeries(row ? row->firstSceneSeriesId : chapter.series.front().id);
    // Ends when no series follows; the guard stops a chapter whose series lead round in a circle.
    for (int guard = 0; series && guard < 1000; ++guard) {
        // The whole series counts at once, since answers and jumps come only after its last scene.
        path.lines += static_cast<int>(series->scenes.size());
        int next = series->next, nextChapter = series->nextChapter;
        if (!series->options.empty()) {
            ++path.choices;
            std::vector<const OptionInfo*> ranked;
            for (const auto& option : series->options)
                ranked.push_back(&option);
            std::stable_sort(ranked.begin(), ranked.end(),
                             [](const OptionInfo* a, const OptionInfo* b) { return a->points > b->points; });
            // The answer's target replaces the series' own follow-on, as in playToRouteEnd, and
            // the same clamping applies when fewer answers are offered than `pick` asks for.
            next = ranked[std::min(pick, ranked.size() - 1)]->jumpSeries;
            nextChapter = ranked[std::min(pick, ranked.size() - 1)]->jumpChapter;
        }
        // A jump that names this very chapter stays inside it, just like a 0, and reading goes on.
        // Only a different chapter ends the path.
        if (nextChapter != 0 && nextChapter != chapterId)
            break;
        series = next > 0 ? chapter.findSeries(next) : nullptr;
    }
    return path;
}

// Which answer is best must be read from the story, not from where it stands: the best
// answer moves between the places and the points are not one pattern.
TEST(StoryContent, MainStoryChoicesFollowNoPattern)
{
    int choices = 0, bestFirst = 0;
    std::set<std::vector<int>> patterns;
    std::set<std::size_t> bestPlaces;
    for (int id : mainStoryChapters())
        for (const auto& series : story().chapters.at(id).series) {
            // A single answer leaves nothing to choose, so it would only distort the shares below.
            if (series.options.size() < 2)
                continue;
            ++choices;
            std::vector<int> points;
            for (const auto& option : series.options)
                points.push_back(option.points);
            // max_element returns the first of equal maxima, so when two answers tie for best, the
            // earlier place is counted.
            const auto best = std::max_element(points.begin(), points.end()) - points.begin();
            bestFirst += best == 0;
            bestPlaces.insert(static_cast<std::size_t>(best));
            // The order matters: points of 2, 1, 0 and 0, 1, 2 are two patterns, although they
            // award the same amounts.
            patterns.insert(points);
        }
    ASSERT_GT(choices, 80);
    // At most four in ten choices may put the best answer first, written with whole numbers: of
    // 100 choices, 40 pass and 41 fail.
    EXPECT_LE(bestFirst * 10, choices * 4) << bestFirst << " of " << choices << " choices put the best answer first";
    // Exactly three different places must occur over all choices. Fewer would make the position a
    // hint, and a best answer in a fourth place fails as well.
    EXPECT_EQ(bestPlaces.size(), 3u) << "the best answer is always in the same few places";
    EXPECT_GE(patterns.size(), 8u) << "the answers' points follow too few patterns";
}

// A main chapter is a sitting's worth of reading, and they are not all one length or
// one shape: some ask nothing, some ask twice.
TEST(StoryContent, MainChaptersVaryInLengthAndShape)
{
    std::vector<int> lengths;
    // Rank 1 is the second-best answer wherever there are at least two, so each length is that of
    // a middling reading, not of the whole file.
    for (int id : mainStoryChapters())
        lengths.push_back(readThrough(id, 1).lines);
    ASSERT_GT(lengths.size(), 80u);
    std::sort(lengths.begin(), lengths.end());
    // The list must be sorted for this and for front() below. With an even number of chapters this
    // is the upper of the two middle values.
    const int median = lengths[lengths.size() / 2];
    const auto over45 = std::count_if(lengths.begin(), lengths.end(), [](int n) { return n > 45; });
    EXPECT_GE(median, 30) << "the median main chapter shows " << median << " lines";
    // At least a fifth of the chapters must show more than 45 lines: of 90 chapters, 18 or more.
    EXPECT_GE(over45 * 5, static_cast<long>(lengths.size()))
        << over45 << " of " << lengths.size() << " chapters are long";
    // The shortest chapter must be under two thirds of the median: with a median of 36 lines, 23
    // passes (69 < 72) and 24 does not.
    EXPECT_LT(lengths.front() * 3, median * 2) << "every main chapter is about one length";

    std::map<int, int> chaptersByChoices;
    // Choices are counted along the best answers, so a question met only after a lesser answer is
    // not included.
    for (int id : mainStoryChapters())
        ++chaptersByChoices[readThrough(id, 0).choices];
    // Looking up a number of choices that no chapter has gives 0, so a missing shape fails the
    // check with its message instead of throwing.
    EXPECT_GT(chaptersByChoices[0], 0) << "every main chapter asks something";
    EXPECT_GT(chaptersByChoices[2], 0) << "no main chapter asks twice";
}

} // namespace
} // namespace content_test
