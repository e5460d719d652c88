// The demo story as a reader meets it: a scripted playthrough of every route (prologue,
// main story to its festival night, its three endings, his point of view, epilogue, secret
// ending, teaser), walked the way the play screen moves, and the lines it shows.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "core/chapter_catalogue.h"
#include "generated_content.h"
#include "menus/chapter_list_tables.h"
#include "menus/story_menu_tables.h"
#include "state/state_trigger_tables.h"

namespace content_test {
namespace {

// Reads the story once in a fixed order and then examines the lines that were shown. wholeGame
// builds the reading on first use and keeps it; it calls play for one chapter or group of chapters
// at a time, and each call adds to the same Reading. The choice counter also runs on from call to
// call, so the answers vary while the result stays repeatable. The repetition test compares the
// lines with refrains taken from the story's source files.
const StoryInfo& story() { return generatedContent().story; }

bool isLocked(int chapterId)
{
    // A chapter the index lacks counts as not locked. This lets through answers whose target
    // chapter is 0, meaning the current one.
    auto it = story().chapters.find(chapterId);
    return it != story().chapters.end() && it->second.locked;
}

struct Reading {
    std::vector<std::string> lines; // every line shown, in order
    // Scenes without dialogue add nothing here, so a chapter made up only of those has no entry at
    // all.
    std::map<int, int> linesPerChapter;
    int points = 0;
};

// Plays from a chapter's catalogue start while the jumps stay inside `within`; the n-th
// choice of the whole reading takes option n modulo the options offered, passing over
// options that lead into a chapter not out yet. Stops at a scene with nothing after it,
// or at `stopScene`.
void play(Reading& reading, int chapterId, const std::set<int>& within, int& choices, int stopScene = 0)
{
    int seriesId = novel::findChapterCatalogueRow(chapterId)->firstSceneSeriesId;
    std::size_t index = 0;
    for (int steps = 0; steps < 100000; ++steps) {
        // A failed assertion leaves play but not its caller, so wholeGame goes on with the next
        // chapter after the failure is recorded.
        const SeriesInfo* series = story().chapters.at(chapterId).findSeries(seriesId);
        ASSERT_NE(series, nullptr) << "chapter " << chapterId << " series " << seriesId;
        ASSERT_LT(index, series->scenes.size());
        const int sceneId = series->scenes[index];
        const SceneInfo* scene = story().findScene(sceneId);
        if (scene->text != "[NoDialogue]") {
            reading.lines.push_back(scene->text);
            ++reading.linesPerChapter[chapterId];
        }
        // Tested after the line is stored, so the stop scene's own text still belongs to the
        // reading.
        if (sceneId == stopScene)
            return;
        if (index + 1 < series->scenes.size()) {
            ++index;
            continue;
        }
        int nextChapter = 0;
        if (!series->options.empty()) {
            std::vector<const OptionInfo*> open;
            for (const auto& option : series->options)
                if (!isLocked(option.jumpChapter))
                    open.push_back(&option);
            ASSERT_FALSE(open.empty()) << "every answer of series " << seriesId << " leads into a locked chapter";
            // The counter is applied to the open answers only. With three answers, one of them
            // locked, choice number 7 gives 7 % 2 = 1, the second open answer.
            const OptionInfo& option = *open[static_cast<std::size_t>(choices++) % open.size()];
            reading.points += option.points;
            nextChapter = option.jumpChapter;
            seriesId = option.jumpSeries;
        } else if (series->next > 0) {
            nextChapter = series->nextChapter;
            seriesId = series->next;
        } else {
            return;
        }
        // A jump that names the current chapter is an ordinary move. One that leaves the allowed
        // set ends this call quietly, because wholeGame starts the other chapters itself.
        if (nextChapter != 0 && nextChapter != chapterId) {
            if (!within.count(nextChapter))
                return;
            chapterId = nextChapter;
        }
        index = 0;
    }
    // Reached only after 100000 steps, which means the chosen answers lead round in a circle.
    FAIL() << "the reading did not end";
}

const novel::ChapterListRow* listOf(std::string_view route, novel::ChapterListKind kind)
{
    for (const auto& row : novel::kChapterLists)
        if (row.route == route && row.kind == kind)
            return &row;
    return nullptr;
}

std::vector<int> buttonsOf(const novel::ChapterListRow* list, bool mainOnly)
{
    std::vector<int> ids;
    if (!list)
        return ids;
    for (const auto& b : list->buttons) {
        // With mainOnly set, the prologue and the endings are dropped, because wholeGame plays
        // those separately. Keeping them would let the main run jump on into an ending.
        const std::string_view h = b.handler;
        if (mainOnly &&
            (h == "OnClickPrologue" || h.starts_with("OnClickChapterGood") || h == "OnClickChapterNormal" ||
             h == "OnClickChapterBad"))
            continue;
        ids.push_back(b.chapterId);
    }
    return ids;
}

// The whole game read once, route after route.
const Reading& wholeGame()
{
    // The static is initialised once, on the first call, so later tests reuse the reading instead
    // of playing again.
    static const Reading reading = [] {
        Reading r;
        int choices = 0;
        play(r, novel::kGameStartChapterId, {novel::kGameStartChapterId}, choices);
        for (const auto& menu : novel::kStoryMenus) {
            const auto* mainList = listOf(menu.route, novel::ChapterListKind::Main);
            const novel::RouteEndRow* end = nullptr;
            for (const auto& row : novel::kRouteEnds)
                if (mainList && novel::chapterForButton(*mainList, "OnClickChapterGood") == row.happy.chapterId)
                    end = &row;
            // Without a route end there is no main story to play, so only the menu's first chapter
            // is read, if it has one.
            if (!end) {
                if (menu.firstChapterId != 0)
                    play(r, menu.firstChapterId, {menu.firstChapterId}, choices);
                continue;
            }
            // The main story starts at the first remaining button, so the order of the buttons in
            // the list matters.
            const auto main = buttonsOf(mainList, true);
            play(r, main.front(), {main.begin(), main.end()}, choices, end->triggerSceneId);
            // The ending the points chose, then the other two from the chapter list.
            for (int ending : {end->normal.chapterId, end->happy.chapterId, end->bad.chapterId})
                play(r, ending, {ending}, choices);
            for (int pov : buttonsOf(listOf(menu.route, novel::ChapterListKind::Pov), false))
                play(r, pov, {pov}, choices);
            // Epilogue chapters are read as one run from the first, following jumps between them,
            // whereas each point-of-view chapter above is started by itself.
            const auto epilogue = buttonsOf(listOf(menu.route, novel::ChapterListKind::Epilogue), false);
            if (!epilogue.empty())
                play(r, epilogue.front(), {epilogue.begin(), epilogue.end()}, choices);
            play(r, menu.secretChapterId, {menu.secretChapterId}, choices);
        }
        return r;
    }();
    return reading;
}

// The lines the story files mark as meant to return.
std::set<std::string> refrains()
{
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(storyDirectory())) {
        std::ifstream in(entry.path());
        // The marker is 8 characters long, so the search for the first non-blank starts right
        // after the colon: "refrain:  The sea" gives "The sea".
        for (std::string line; std::getline(in, line);)
            if (line.starts_with("refrain:"))
                found.insert(line.substr(line.find_first_not_of(' ', 8)));
    }
    return found;
}

TEST(StoryReading, AWholePlaythroughShowsMostlyDistinctLinesAndRepeatsOnlyRefrains)
{
    const Reading& reading = wholeGame();
    ASSERT_GT(reading.lines.size(), 1000u) << "the playthrough is too short to be the whole game";
    std::map<std::string, int> seen;
    for (const auto& line : reading.lines)
        ++seen[line];
    // Each text counts once above the line and each showing below it: 1800 different lines in 2000
    // shown give 0.9, which just passes.
    const double distinct = static_cast<double>(seen.size()) / static_cast<double>(reading.lines.size());
    RecordProperty("linesShown", static_cast<int>(reading.lines.size()));
    RecordProperty("distinctLines", static_cast<int>(seen.size()));
    EXPECT_GE(distinct, 0.9) << seen.size() << " distinct of " << reading.lines.size() << " lines";

    const auto listed = refrains();
    EXPECT_LE(listed.size(), 10u) << "more refrains than a story can carry";
    // Two showings are accepted for any line; from the third on it must be marked as a refrain.
    for (const auto& [line, count] : seen)
        if (count > 2) {
            EXPECT_TRUE(listed.count(line)) << "shown " << count << " times: " << line;
        }
}

TEST(StoryReading, EveryChapterReadHasTwelveLinesOfItsOwn)
{
    const Reading& reading = wholeGame();
    for (const auto& [id, chapter] : story().chapters) {
        if (chapter.locked)
            continue;
        // Chapters get an entry with their first spoken line, so a missing one means no dialogue
        // of that chapter was ever shown.
        auto read = reading.linesPerChapter.find(id);
        ASSERT_NE(read, reading.linesPerChapter.end()) << "the playthrough never reads chapter " << id;
        EXPECT_GE(read->second, 12) << "chapter " << id << " (" << chapter.title << ")";
    }
}

TEST(StoryReading, NoTwoChaptersShareATitle)
{
    std::map<std::string, int> titles;
    for (const auto& [id, chapter] : story().chapters) {
        EXPECT_FALSE(chapter.title.empty()) << "chapter " << id << " has no title";
        // emplace leaves an existing entry alone and returns it, so on a clash it->second is still
        // the chapter that had the title first.
        auto [it, fresh] = titles.emplace(chapter.title, id);
        EXPECT_TRUE(fresh) << "chapters " << it->second << " and " << id << " are both called \"" << chapter.title
                           << "\"";
    }
}

} // namespace
} // namespace content_test
