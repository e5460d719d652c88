// Index:
//   cast, places, music and sounds     the names a story file may use
//   ChapterWriter                      one chapter of a file into scenes and series
//   RouteReader                        which header is which chapter id, and the chaining
//   buildDemoStory                     the index: routes, stories, chapter order
#include "demo_story.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "chapter_builder.h"
#include "core/chapter_catalogue.h"
#include "gallery/gallery_tables.h"
#include "menus/chapter_list_tables.h"
#include "menus/story_menu_tables.h"
#include "state/state_trigger_tables.h"
#include "story_text.h"

namespace novel::content {
namespace {

// --- cast, places, music and sounds ---------------------------------------------------

// A speaker a file may name. The six expressions are portraitBase + 0..5; a few people
// have a festival or ceremonial outfit of their own.
struct CastMember {
    // Lines are matched to a member by this exact text, so the name shown to the player may
    // differ: "Grandma" in a file is displayed with "Grandma Chiyo".
    std::string_view name; // as a line starts: "Sorei: ..."
    Speaker speaker;
    // One picture id, not a base for six expressions; 0 means the person has no such outfit, and
    // asking for one is an error in the file.
    int festival = 0;
    bool standsLeft = false; // a companion takes the left when two share the stage
    // 0 means the usual six expressions apply. When set it wins over the mood, so "Grandma" shows
    // 2701 for whatever expression her line carries.
    int onlyPortrait = 0;    // one picture whatever the expression
};

const std::vector<CastMember>& cast()
{
    // Built once and never changed afterwards. The stage code keeps pointers into this vector and
    // compares them to recognise a person, so the elements must not move.
    static const std::vector<CastMember> members {
        {"Sorei", {"Sorei", "Sorei", 2001}},
        {"Tomaru", {"Tomaru", "Tomaru", 2101}, 2541},
        {"Yorito", {"Yorito", "Yorito", 2201}},
        {"Nagimori", {"Nagimori", "Nagimori", 2301}, 2521},
        {"Hirune", {"Hirune", "Hirune", 2401}},
        {"Mizuha", {"Mizuha", "Mizuha", 2501}},
        {"Grandma", {"Chiyo", "Grandma Chiyo", 0}, 0, true, 2701},
        {"Suzu", {"Suzu", "Suzu", 3956}, 4106, true},
        {"Rin", {"Rin", "Rin", 3962}, 4169, true},
    };
    return members;
}

// Null means the name is not in the cast, which is no error by itself: writeLine then treats the
// speaker as a voice without a portrait.
const CastMember* castMember(std::string_view name)
{
    for (const auto& m : cast())
        if (m.name == name)
            return &m;
    return nullptr;
}

std::vector<std::string> speakerNames()
{
    // "Me" is the player, who has no cast entry and no portrait, so the name is added by hand
    // before the cast.
    std::vector<std::string> names {"Me"};
    for (const auto& m : cast())
        names.emplace_back(m.name);
    return names;
}

constexpr std::pair<std::string_view, int> kPlaces[] = {
    {"harbour", 1001}, {"lantern shop", 1002}, {"tea house", 1003}, {"lighthouse", 1004}, {"bakery", 1005},
    {"library", 1006}, {"shrine", 1007},       {"beach", 1008},     {"festival", 1009},   {"hilltop", 1010},
    {"station", 1011}, {"rain", 1012},         {"meadow", 1013},
};
constexpr std::pair<std::string_view, int> kMusic[] = {
    {"harbour", 101}, {"festival", 108}, {"tender", 109}, {"wistful", 110}, {"evening", 111},
};
constexpr std::pair<std::string_view, int> kSounds[] = {
    {"waves", 201}, {"door bell", 202}, {"shrine bell", 203}, {"page", 204},
    {"steps", 205}, {"fireworks", 206}, {"chime", 207},
};
constexpr std::string_view kMoods[] = {"calm", "smile", "laugh", "thoughtful", "surprised", "shy"};

// Names must match exactly, and each table is its own namespace: "harbour" gives 1001 as a place
// but 101 as music, and "festival" gives 1009 or 108. An unknown name returns nullopt, so the
// caller can report the line it stood on.
template<std::size_t N>
std::optional<int> lookUp(const std::pair<std::string_view, int> (&table)[N], std::string_view name)
{
    for (const auto& [key, id] : table)
        if (key == name)
            return id;
    return std::nullopt;
}

// The sound a place greets you with when a scene arrives there.
int placeSound(int place)
{
    switch (place) {
    case 1001:
    case 1004:
    case 1008:
        return 201;
    case 1002:
    case 1003:
    case 1005:
        return 202;
    case 1006:
        return 204;
    case 1007:
        return 203;
    case 1012:
    case 1013:
        return 207;
    default:
        return 205;
    }
}

// For chapters that must already have a fixed position. A miss means the tables in the program
// disagree, not that the author wrote something wrong, hence logic_error rather than a story text
// error.
const ChapterCatalogueRow& catalogueRow(int chapterId)
{
    const ChapterCatalogueRow* row = findChapterCatalogueRow(chapterId);
    if (!row)
        throw std::logic_error("chapter " + std::to_string(chapterId) + " is not in the catalogue");
    return *row;
}

// Where a chapter goes on when its last series ends (0, 0: it ends on its own).
struct Continuation {
    int chapterId = 0;
    int seriesId = 0;
};

Continuation continueInto(int chapterId)
{
    if (chapterId == 0)
        return {};
    const ChapterCatalogueRow* row = findChapterCatalogueRow(chapterId);
    // A catalogued chapter is entered at the series its row names. For a chapter without a row the
    // entry is the first id its builder hands out, so the link can be made before that chapter is
    // written. This relies on ChapterWriter::write taking its opening series from newSeriesId()
    // before anything else asks for one.
    return {chapterId, row ? row->firstSceneSeriesId : ChapterBuilder::firstNewSeriesId(chapterId)};
}

// --- ChapterWriter ---------------------------------------------------------------------

// What the route knows that a chapter needs: its theme, its gallery pictures in the
// order the file shows them, and where an answer's "-> ..." leads.
struct RouteContext {
    // Points at a file the StoryReader owns; errors are reported through it, so they carry that
    // file's name.
    const StoryFileText* file = nullptr;
    int theme = 0;
    std::vector<int> pictures;
    // Counts across all chapters written with this context, not per chapter. The second chapter of
    // a route goes on where the first stopped in `pictures`.
    std::size_t picturesShown = 0;
    std::function<Continuation(const StoryAnswer&)> jumpOf;
};

struct ChapterShape {
    int chapterId = 0;
    int storyId = 0;
    bool released = true; // starts at its catalogue position
    bool scored = false;  // a main-story chapter: every answer names the points it awards
    Continuation next;
    // 0 means no fixed scene: the last line then takes an ordinary number.
    int lastSceneId = 0;        // a story-end or route-end scene the last line must carry
    std::string lastSeriesType; // "route-end" or "ending" for the series holding it
};

class ChapterWriter {
public:
    // The route and the text are held by reference and must outlive the writer. The route is not
    // const because every @picture moves its counter on, which is how one chapter tells the next
    // where to continue. A writer serves one chapter and one call of write().
    ChapterWriter(RouteContext& route, const StoryChapterText& text, const ChapterShape& plan)
        : m_route(route), m_text(text), m_plan(plan), m_b(plan.chapterId, plan.storyId, text.title)
    {
    }

    ChapterPlan write()
    {
        // The chapter's first scene needs a background, and a released chapter shows that place on
        // its own before the first line.
        if (m_text.steps.empty() || m_text.steps.front().kind != StoryStep::Kind::Place)
            fail(m_text.line, "a chapter begins with '@place'");
        m_lastLine = lastTopLevelLine();
        // A scene with a fixed number has to be reached whatever the player answered, so it cannot
        // sit inside one answer. The check comes before any building, because the pin would
        // otherwise never be placed.
        if (m_plan.lastSceneId != 0 && !m_lastLine)
            fail(m_text.line, "this chapter ends a story, so its last lines come after its last choice");
        if (m_plan.released) {
            const auto& row = catalogueRow(m_plan.chapterId);
            m_b.beginSeries(row.firstSceneSeriesId, m_text.title);
            // The next scene created takes this id, so nothing may create a scene between here and
            // the opening. That scene is the silent one writeLine puts before the first line.
            m_b.pinNextScene(row.firstSceneId);
        } else {
            // This must stay the first request for an id in an unreleased chapter: continueInto
            // and answers that jump here have already worked out that id without seeing the
            // chapter.
            m_b.beginSeries(m_b.newSeriesId(), m_text.title);
        }
        noteSeries(currentSeriesId());
        // A chapter starts on the route's theme; a @music step before the first line replaces it
        // before any scene is made.
        m_b.stage().music = m_route.theme;
        m_opening = m_plan.released;
        writeSteps(m_text.steps, true);
        if (!m_choiceOpen.empty()) {
            // The chapter ends on a choice: every answer goes on where the chapter does.
            for (int series : m_choiceOpen)
                closeSeries(series, m_plan.next);
        } else {
            // Without an open choice the last series written is the chapter's end, so the
            // continuation goes straight onto the builder's current series.
            m_b.setNext(m_plan.next.seriesId, m_plan.next.chapterId);
        }
        ChapterPlan chapter = m_b.finish();
        // The links kept in m_pendingNext belong to series the builder had already left when their
        // target became known, so they are filled in on the finished plan. The series type is set
        // here as well, on the series that held the pinned last line; if nothing was pinned, no
        // series is chosen by it.
        for (auto& series : chapter.series) {
            if (!m_plan.lastSeriesType.empty() && series.sceneSeriesId == m_pinnedSeriesId)
                series.seriesType = m_plan.lastSeriesType;
            auto pending = m_pendingNext.find(series.sceneSeriesId);
            if (pending != m_pendingNext.end()) {
                series.nextSeriesID = pending->second.seriesId;
                series.nextChapterID = pending->second.chapterId;
            }
        }
        return chapter;
    }

private:
    [[noreturn]] void fail(int line, const std::string& message) const { m_route.file->fail(line, message); }

    int currentSeriesId() { return m_b.currentSeriesId(); }

    // Walks back from the end past places, music, sounds and the like. Steps "line, choice, place,
    // line" give the final line; "line, choice, place" give null, since the choice is met first
    // and the last words spoken belong to an answer.
    const StoryStep* lastTopLevelLine() const
    {
        for (auto it = m_text.steps.rbegin(); it != m_text.steps.rend(); ++it) {
            if (it->kind == StoryStep::Kind::Line)
                return &*it;
            if (it->kind == StoryStep::Kind::Choice)
                return nullptr;
        }
        return nullptr;
    }

    void writeSteps(const std::vector<StoryStep>& steps, bool topLevel)
    {
        for (const auto& step : steps) {
            // Choices nest one level only. The state saved before a choice is a single copy, so a
            // choice inside an answer would overwrite what the outer one needs at its join.
            if (step.kind == StoryStep::Kind::Choice) {
                if (!topLevel)
                    fail(step.line, "a choice inside an answer");
                writeChoice(step);
                continue;
            }
            // The join waits for the first step after the choice, so a chapter that ends on a
            // choice gets no empty series behind it. The topLevel test matters while the second
            // answer is written: the first is already in m_choiceOpen, and joining there would cut
            // the choice short.
            if (!m_choiceOpen.empty() && topLevel)
                joinAfterChoice();
            writeStep(step);
        }
    }

    // The answers of the last choice meet again in a new series.
    void joinAfterChoice()
    {
        const int joined = m_b.newSeriesId();
        // Chapter id 0 in these links means the same chapter. With answers in series A and B, both
        // get the joined series as their next.
        for (int series : m_choiceOpen)
            closeSeries(series, {0, joined});
        m_choiceOpen.clear();
        // The player may arrive from any of the answers, so the stage goes back to how it was at
        // the choice, music and background included, instead of keeping what the answer written
        // last left behind.
        m_b.stage() = m_stageBeforeChoice;
        m_onStage = m_onStageBeforeChoice;
        m_b.beginSeries(joined, m_text.title + ", later");
        noteSeries(joined);
    }

    // Only notes the link; write() puts it on the series after the builder has finished. A second
    // call for the same series replaces the first.
    void closeSeries(int seriesId, Continuation next) { m_pendingNext[seriesId] = next; }

    void writeChoice(const StoryStep& choice)
    {
        // Two choices can follow each other directly in the steps. The first is joined here, which
        // starts an empty series, so the check for a line before the choice then rejects the
        // second with its line number.
        if (!m_choiceOpen.empty())
            joinAfterChoice();
        if (choice.answers.size() < 2 || choice.answers.size() > 3)
            fail(choice.line, "a choice offers two or three answers");
        if (m_scenesInSeries == 0)
            fail(choice.line, "a choice needs a line before it to answer");
        std::vector<int> answerSeries;
        // All options are added before any answer's series begins, while the builder still stands
        // in the series whose last line asks the question. The series ids are reserved here so the
        // options can point at series not written yet.
        for (std::size_t i = 0; i < choice.answers.size(); ++i) {
            const StoryAnswer& answer = choice.answers[i];
            if (m_plan.scored && !answer.points)
                fail(answer.line, "an answer in a main story names the points it awards, e.g. '* [3] words'");
            if (!m_plan.scored && answer.points)
                fail(answer.line, "only a main story's answers award points; this one needs no '[N]'");
            // A scored chapter takes the number from the file, so "* [3] words" gives 3. Elsewhere
            // an answer that stays in the chapter gives 1 and one that jumps away gives 0. The two
            // checks above make sure the optional holds a value when it is read.
            const int points = m_plan.scored ? *answer.points : answer.jumpKind.empty() ? 1 : 0;
            if (!answer.jumpKind.empty()) {
                const Continuation target = m_route.jumpOf(answer);
                m_b.addOption(answer.text, target.seriesId, target.chapterId, points);
                // 0 keeps the list in step with the answers and marks one that leaves the chapter:
                // it has no series to write here and none to join later.
                answerSeries.push_back(0);
            } else {
                const int series = m_b.newSeriesId();
                m_b.addOption(answer.text, series, 0, points);
                answerSeries.push_back(series);
            }
        }
        // Each answer is a different way on from the same moment, so each starts from this copy.
        // Otherwise the second answer would open with the people, place and music of the first.
        m_stageBeforeChoice = m_b.stage();
        m_onStageBeforeChoice = m_onStage;
        for (std::size_t i = 0; i < choice.answers.size(); ++i) {
            if (answerSeries[i] == 0)
                continue;
            m_b.stage() = m_stageBeforeChoice;
            m_onStage = m_onStageBeforeChoice;
            m_b.beginSeries(answerSeries[i], m_text.title + ": " + choice.answers[i].text);
            noteSeries(answerSeries[i]);
            if (choice.answers[i].steps.empty())
                fail(choice.answers[i].line, "an answer with no lines after it");
            // False keeps the steps of this answer from joining the earlier answers and rejects
            // another choice inside it.
            writeSteps(choice.answers[i].steps, false);
            m_choiceOpen.push_back(answerSeries[i]);
        }
    }

    // Called whenever a series begins. Clearing m_lastScene stops a @place at the start of a
    // series from putting a fade on a scene of the series before, and the zero count makes a
    // choice wait for a line of its own.
    void noteSeries(int id)
    {
        m_lastSeriesId = id;
        m_scenesInSeries = 0;
        m_lastScene = nullptr;
    }

    void writeStep(const StoryStep& step)
    {
        switch (step.kind) {
        case StoryStep::Kind::Place: {
            const auto place = lookUp(kPlaces, step.text);
            if (!place)
                fail(step.line, "unknown place '" + step.text + "'");
            // There is no last scene at the start of a series, so a place there fades nothing out.
            if (m_lastScene)
                m_lastScene->stageRightPos.effect = "Fade-In"; // the old place fades out
            m_b.stage().background = *place;
            m_inPicture = false;
            clearStage();
            m_arriving = true;
            // The sound waits for the next scene. A @sound after the @place replaces it and one
            // before is lost: "@place shrine" and then "@sound page" plays 204, not 203.
            m_sound = placeSound(*place);
            break;
        }
        case StoryStep::Kind::Music: {
            // "theme" is not in kMusic because its id depends on the route: it returns a scene to
            // the theme after other music.
            const auto music = step.text == "theme" ? std::optional<int>(m_route.theme) : lookUp(kMusic, step.text);
            if (!music)
                fail(step.line, "unknown music '" + step.text + "'");
            m_b.stage().music = *music;
            break;
        }
        case StoryStep::Kind::Sound: {
            const auto sound = lookUp(kSounds, step.text);
            if (!sound)
                fail(step.line, "unknown sound '" + step.text + "'");
            m_sound = *sound;
            break;
        }
        case StoryStep::Kind::Picture:
            if (m_route.picturesShown >= m_route.pictures.size())
                fail(step.line,
                     "more @picture directions than the route has gallery pictures (" +
                         std::to_string(m_route.pictures.size()) + ")");
            // The pictures are handed out by count, not by name: the route's third @picture shows
            // the third entry. Adding or moving a direction shifts every later one, in later
            // chapters of the route too.
            m_b.stage().background = m_route.pictures[m_route.picturesShown++];
            m_inPicture = true;
            clearStage();
            break;
        case StoryStep::Kind::Clear:
            clearStage();
            break;
        case StoryStep::Kind::Choice:
            break;
        case StoryStep::Kind::Line:
            writeLine(step);
            break;
        }
    }

    void clearStage()
    {
        // The list of people and the builder's portraits describe the same stage and must be
        // emptied together; bringOn rebuilds the portraits from the list, so anyone left in it
        // would come back with the next speaker.
        m_onStage.clear();
        m_b.clearPortraits();
    }

    // The portrait a speaker shows for an expression ("" keeps the one shown last).
    int portraitOf(const CastMember& who, const std::string& mood, int line)
    {
        if (who.onlyPortrait)
            return who.onlyPortrait;
        if (mood.empty()) {
            auto last = m_lastPortrait.find(std::string(who.name));
            // The last portrait may be the festival outfit, so a line without a mood keeps it on.
            // The memory lasts for one chapter; before a person's first portrait there it falls
            // back to the base, which is calm.
            return last != m_lastPortrait.end() ? last->second : who.speaker.portraitBase;
        }
        // Both words lead to the same picture, since a cast entry holds at most one outfit.
        if (mood == "festival" || mood == "ceremonial") {
            if (!who.festival)
                fail(line, std::string(who.name) + " has no " + mood + " outfit");
            return who.festival;
        }
        for (std::size_t i = 0; i < std::size(kMoods); ++i)
            if (kMoods[i] == mood)
                return who.speaker.portraitBase + static_cast<int>(i);
        fail(line, "unknown expression '" + mood + "' (calm, smile, laugh, thoughtful, surprised, shy)");
    }

    // Whoever speaks steps onto the stage; two share it, a companion on the left.
    void bringOn(const CastMember& who, int portrait)
    {
        m_lastPortrait[std::string(who.name)] = portrait;
        auto present = std::find_if(m_onStage.begin(), m_onStage.end(), [&](const auto& p) { return p.first == &who; });
        if (present != m_onStage.end()) {
            // Someone already on stage changes expression but keeps their place in the list, so
            // the order is that of entering, not of speaking.
            present->second = portrait;
        } else {
            m_onStage.emplace_back(&who, portrait);
            if (m_onStage.size() > 2)
                m_onStage.erase(m_onStage.begin());
        }
        // The positions are filled afresh for each speaker. Without this the picture in the centre
        // would stay when a second person joins and both move to the sides.
        m_b.clearPortraits();
        if (m_onStage.size() == 1) {
            m_b.stage().center = {portrait, 0.8f, 0.0f, 0.0f};
            return;
        }
        // These are copies, so the swap changes where people stand and not the order of entering.
        // Sorei and then Suzu puts Suzu on the left; with two companions, or none, whoever entered
        // first stands there.
        auto left = m_onStage[0], right = m_onStage[1];
        if (right.first->standsLeft && !left.first->standsLeft)
            std::swap(left, right);
        m_b.stage().left = {left.second, 0.9f, 0.0f, 0.0f};
        m_b.stage().right = {right.second, 0.9f, 0.0f, 0.0f};
    }

    void writeLine(const StoryStep& step)
    {
        // This comes before the pin below. In a chapter with a single line the silent scene then
        // takes the catalogue's first scene id, and the line is left free for the story-end id.
        if (m_opening) {
            // Every chapter opens on its place before anyone speaks.
            auto& first = m_b.noDialogue();
            first.stageLeftPos.effect = "Fade-In";
            first.effectSoundID = m_sound;
            // The place's sound and fade are spent on the silent scene, so the first spoken line
            // does not repeat them.
            m_sound = 0;
            m_arriving = false;
            m_opening = false;
            ++m_scenesInSeries;
        }
        // Compares addresses, not words, because the same sentence may occur twice in a chapter.
        // It works because writeSteps goes through the steps by reference.
        if (&step == m_lastLine && m_plan.lastSceneId != 0) {
            m_b.pinNextScene(m_plan.lastSceneId);
            // The last line lies after the last join, so the series noted most recently is the one
            // that receives it.
            m_pinnedSeriesId = m_lastSeriesId;
        }
        ScenePlan* scene = nullptr;
        if (step.speaker.empty()) {
            scene = &m_b.narrate(step.text);
        } else if (step.speaker == "Me") {
            scene = step.thought ? &m_b.playerThought(step.text) : &m_b.player(step.text);
        } else if (const CastMember* who = castMember(step.speaker)) {
            // A picture meant for the gallery is seen whole: nobody steps in front of it.
            if (!m_inPicture && (who->speaker.portraitBase || who->onlyPortrait))
                bringOn(*who, portraitOf(*who, step.mood, step.line));
            scene = step.thought ? &m_b.thinkAs(who->speaker, step.text) : &m_b.say(who->speaker, step.text);
        } else {
            // A side character the file declares; a voice without a portrait.
            const Speaker voice {step.speaker, step.speaker, 0};
            scene = step.thought ? &m_b.thinkAs(voice, step.text) : &m_b.say(voice, step.text);
        }
        if (m_arriving)
            scene->stageLeftPos.effect = "Fade-In";
        if (m_sound)
            scene->effectSoundID = m_sound;
        // Stays on for every line until the next @place; @clear does not end it.
        if (m_inPicture)
            scene->showCgImage = 1;
        // Place and sound apply to one scene. Left set, they would fade in and sound again on each
        // following line.
        m_arriving = false;
        m_sound = 0;
        m_lastScene = scene;
        ++m_scenesInSeries;
    }

    RouteContext& m_route;
    const StoryChapterText& m_text;
    ChapterShape m_plan;
    ChapterBuilder m_b;
    // Oldest first and never more than two after bringOn; the portraits on the builder's stage are
    // derived from it.
    std::vector<std::pair<const CastMember*, int>> m_onStage;
    std::map<std::string, int> m_lastPortrait;
    std::vector<int> m_choiceOpen; // answer series still to be joined
    Stage m_stageBeforeChoice;
    std::vector<std::pair<const CastMember*, int>> m_onStageBeforeChoice;
    // Keyed by series id, and applied after the builder has finished.
    std::map<int, Continuation> m_pendingNext; // series whose next is known only later
    const StoryStep* m_lastLine = nullptr;
    // 0 until the last line has been written with a fixed scene id, and it stays 0 in chapters
    // without one.
    int m_pinnedSeriesId = 0;
    int m_lastSeriesId = 0;
    // The scene written last in the current series, null when there is none yet; kept so that
    // leaving a place can still add the fade to it.
    ScenePlan* m_lastScene = nullptr;
    int m_scenesInSeries = 0;
    // The sound waiting for the next scene, 0 for none.
    int m_sound = 0;
    bool m_opening = false;
    bool m_arriving = false;
    bool m_inPicture = false;
};

ChapterShape makePlan(int chapterId, int storyId, bool released, bool scored, Continuation next, int lastSceneId = 0,
                      std::string lastSeriesType = {})
{
    ChapterShape plan;
    plan.chapterId = chapterId;
    plan.storyId = storyId;
    plan.released = released;
    plan.scored = scored;
    plan.next = next;
    plan.lastSceneId = lastSceneId;
    plan.lastSeriesType = std::move(lastSeriesType);
    return plan;
}

ChapterPlan writeChapter(RouteContext& route, const StoryChapterText& text, const ChapterShape& plan)
{
    return ChapterWriter(route, text, plan).write();
}

// --- RouteReader -------------------------------------------------------------------------

constexpr int kLockedSorei[] = {42};
constexpr int kLockedNagimori[] = {526};
constexpr int kLockedHirune[] = {527, 528};
constexpr int kLockedMizuha[] = {531, 532};

// The route whose main story holds a chapter not out yet after its first chapter.
constexpr std::string_view kInterludeRoute = "Sorei";

std::span<const int> lockedChapters(std::string_view route)
{
    if (route == "Sorei")
        return kLockedSorei;
    if (route == "Nagimori")
        return kLockedNagimori;
    if (route == "Hirune")
        return kLockedHirune;
    if (route == "Mizuha")
        return kLockedMizuha;
    // An empty list makes every "coming soon" jump into the route an error and leaves addLocked
    // with nothing to do.
    return {};
}

// The position in the result is the number the author writes: the first button left gives "main
// 1". The prologue and the three endings share the same menu list but have headers of their own,
// so counting them would shift the numbers.
std::vector<int> mainChapters(const ChapterListRow& list)
{
    std::vector<int> ids;
    for (const auto& button : list.buttons) {
        const std::string_view h = button.handler;
        if (h == "OnClickPrologue" || h == "OnClickChapterGood" || h == "OnClickChapterNormal" ||
            h == "OnClickChapterBad")
            continue;
        ids.push_back(button.chapterId);
    }
    return ids;
}

std::vector<int> listChapters(const ChapterListRow* list)
{
    // A route without such a list passes null and gets no chapters, so callers need no test of
    // their own.
    std::vector<int> ids;
    if (list)
        for (const auto& button : list->buttons)
            ids.push_back(button.chapterId);
    return ids;
}

const ChapterListRow* listOf(std::string_view route, ChapterListKind kind)
{
    for (const auto& row : kChapterLists)
        if (row.route == route && row.kind == kind)
            return &row;
    return nullptr;
}

// The happy ending's chapter serves as the key that ties a menu list to its row of endings. Null
// means the route has no endings, and readRoute then does not treat it as a full route.
const RouteEndRow* routeEndFor(const ChapterListRow& mainList)
{
    const int happy = chapterForButton(mainList, "OnClickChapterGood");
    for (const auto& row : kRouteEnds)
        if (row.happy.chapterId == happy)
            return &row;
    return nullptr;
}

// Which chapter closes on which story-end scene. The endings follow the route-end
// rows; the others are the last chapter of a list, a secret ending or a teaser.
int storyEndOf(int chapterId)
{
    static const std::map<int, int> ends {
        {191, 67594}, {201, 67644}, {381, 67704}, {301, 68878}, {341, 68892}, {331, 69118}, {436, 73355}, {437, 73445},
        {438, 73545}, {443, 74159}, {444, 74327}, {454, 75904}, {477, 81423}, {478, 81524}, {479, 81555}, {492, 85438},
        {494, 85969}, {495, 86177}, {518, 90776}, {519, 90904}, {520, 91006}, {521, 91280}, {524, 91686}, {525, 91847},
    };
    auto it = ends.find(chapterId);
    // 0 for a chapter not listed, which the writer reads as no fixed last scene.
    return it == ends.end() ? 0 : it->second;
}

// The route's gallery pictures in table order; the starry sky, shown by the secret
// ending, comes last.
std::vector<int> galleryPictures(std::string_view keyPrefix)
{
    std::vector<int> ids;
    if (keyPrefix.empty())
        return ids; // a route without a gallery grid
    for (const auto& row : kGalleryUnlocks)
        if (row.backgroundImageId > 0 && row.firstKey.starts_with(keyPrefix))
            ids.push_back(row.backgroundImageId);
    // A negative id marks the pictures that go last, hence the second pass. The secret ending is
    // the last chapter written for a full route, so it is the one that reaches them.
    for (const auto& row : kGalleryUnlocks)
        if (row.backgroundImageId < 0 && row.firstKey.starts_with(keyPrefix))
            ids.push_back(row.backgroundImageId);
    return ids;
}

std::string_view galleryPrefix(std::string_view route)
{
    for (const auto& g : kGalleryGrids)
        if (g.route == route)
            return g.keyPrefix;
    return {};
}

// Story ids: route * 10 + kind.
enum StoryKind { kPrologueStory = 0, kMainStory = 1, kPovStory = 2, kEpilogueStory = 3, kSecretStory = 4 };

// The routes in index order; a route's id is its place here, its theme music 101 + id.
constexpr std::string_view kRoutes[] = {"Sorei", "Tomaru", "Yorito", "Nagimori", "Hirune", "Mizuha"};

int routeIdOf(std::string_view route)
{
    for (std::size_t i = 0; i < std::size(kRoutes); ++i)
        if (kRoutes[i] == route)
            return static_cast<int>(i) + 1;
    throw std::logic_error("no route " + std::string(route));
}

int themeOf(int routeId) { return 101 + routeId; }

class StoryReader {
public:
    explicit StoryReader(const std::filesystem::path& dir) : m_dir(dir) {}

    StorySet read()
    {
        m_names = speakerNames();
        // A story in the making has the files of the routes written so far: every file is
        // optional, and a route without one is left out of the story.
        std::error_code error;
        if (std::filesystem::exists(m_dir / "prologue.txt", error))
            m_prologue = readStoryFile(m_dir / "prologue.txt", m_names);
        // All files are loaded before any route is read, because an answer in one route may jump
        // into another and jumpTarget looks that route up in m_files.
        for (std::string_view route : kRoutes) {
            std::string file(route);
            // The cast to unsigned char matters, as std::tolower is undefined for negative values.
            std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
            if (std::filesystem::exists(m_dir / (file + ".txt"), error))
                m_files.emplace(std::string(route), readStoryFile(m_dir / (file + ".txt"), m_names));
        }
        // A prologue alone is not enough, since it is placed inside a route.
        if (m_files.empty())
            throw StoryTextError(m_dir.string() +
                                 ": no route's story file (sorei.txt, tomaru.txt, yorito.txt, nagimori.txt, "
                                 "hirune.txt or mizuha.txt)");
        StorySet set;
        set.gameId = 7;
        for (std::string_view route : kRoutes) {
            if (!m_files.count(std::string(route)))
                continue;
            const StoryMenuRow* menu = findStoryMenu(route);
            if (!menu)
                throw std::logic_error("no story menu for " + std::string(route));
            // The two results travel separately: the chapters themselves are appended to the set,
            // while the returned plan lists their ids by story.
            set.routes.push_back(readRoute(set, *menu));
        }
        return set;
    }

private:
    const StoryFileText& fileOf(std::string_view route) const { return m_files.at(std::string(route)); }

    // For chapters that have to exist by now; use writtenText for those that may still be missing.
    // Both mark the chapter as used, and checkEveryChapterUsed depends on that, so a chapter
    // should not be fetched from the file directly.
    const StoryChapterText& chapterText(const StoryFileText& file, std::string_view kind, std::string_view which) const
    {
        const StoryChapterText* text = file.find(kind, which);
        if (!text)
            throw StoryTextError(file.name + ": no chapter '== " + std::string(kind) +
                                 (which.empty() ? "" : " " + std::string(which)) + ": ...'");
        m_used.insert(text);
        return *text;
    }

    // The chapter if the author has written it yet; null otherwise.
    const StoryChapterText* writtenText(const StoryFileText& file, std::string_view kind, std::string_view which) const
    {
        const StoryChapterText* text = file.find(kind, which);
        if (text)
            m_used.insert(text);
        return text;
    }

    // How many of the numbered chapters `kind` 1..`count` are written: the run from 1.
    // One written past a gap has no place yet, and says so.
    std::size_t writtenRun(const StoryFileText& file, std::string_view kind, std::size_t count) const
    {
        std::size_t written = 0;
        while (written < count && file.find(kind, std::to_string(written + 1)))
            ++written;
        for (const auto& chapter : file.chapters)
            if (chapter.kind == kind && std::atoi(chapter.which.c_str()) > int(written + 1) &&
                std::size_t(std::atoi(chapter.which.c_str())) <= count)
                file.fail(chapter.line,
                          "'== " + chapter.kind + " " + chapter.which + "' comes after '" + chapter.kind + " " +
                              std::to_string(written + 1) + "', which is not written yet");
        return written;
    }

    // Where "-> [Route:] kind which" leads: the first series of that chapter.
    Continuation jumpTarget(std::string_view fromRoute, const StoryFileText& file, const StoryAnswer& answer) const
    {
        const std::string route = answer.jumpRoute.empty() ? std::string(fromRoute) : answer.jumpRoute;
        if (!m_files.count(route))
            file.fail(answer.line, "no route '" + route + "'");
        int chapterId = 0;
        if (answer.jumpKind == "coming soon") {
            const auto locked = lockedChapters(route);
            const int n = std::atoi(answer.jumpWhich.c_str());
            // The file counts from 1 and the list from 0. For Hirune, "coming soon 2" passes with
            // n = 2 and gives 528; 0, 3 or a word, which atoi turns into 0, is reported.
            if (n < 1 || static_cast<std::size_t>(n) > locked.size())
                file.fail(answer.line, route + " has no 'coming soon " + answer.jumpWhich + "'");
            chapterId = locked[static_cast<std::size_t>(n - 1)];
        } else if (answer.jumpKind == "main" && answer.jumpWhich == "1") {
            chapterId = findStoryMenu(route)->firstChapterId;
        } else {
            file.fail(answer.line, "an answer leads only to a route's 'main 1' or to a 'coming soon' chapter");
        }
        return continueInto(chapterId);
    }

    RouteContext contextFor(const StoryFileText& file, std::string_view route, int routeId) const
    {
        RouteContext context;
        context.file = &file;
        context.theme = themeOf(routeId);
        context.pictures = galleryPictures(galleryPrefix(route));
        // The function keeps `this` and a reference to the file, so a context must not outlive the
        // reader that made it.
        context.jumpOf = [this, route = std::string(route), &file](const StoryAnswer& a) {
            return jumpTarget(route, file, a);
        };
        return context;
    }

    // Has to run after the last chapter of the file was fetched; earlier, it would reject chapters
    // whose turn had not come. It catches misspelt headers and numbers beyond what the menus
    // offer.
    void checkEveryChapterUsed(const StoryFileText& file) const
    {
        for (const auto& chapter : file.chapters)
            if (!m_used.count(&chapter))
                file.fail(chapter.line,
                          "the game has no place for '== " + chapter.kind +
                              (chapter.which.empty() ? "" : " " + chapter.which) + "'");
    }

    void addLocked(StorySet& set, StoryPlan& story, RouteContext& context, std::string_view route)
    {
        const auto locked = lockedChapters(route);
        const std::size_t written = writtenRun(*context.file, "coming soon", locked.size());
        for (std::size_t i = 0; i < written; ++i) {
            const auto& text = chapterText(*context.file, "coming soon", std::to_string(i + 1));
            // Each chapter leads into the next one written and the last ends on its own. For
            // Hirune, with both written, 527 goes on into 528; with one written, 527 has no
            // continuation.
            ChapterShape plan = makePlan(locked[i], story.storyId, false, false,
                                         i + 1 < written ? continueInto(locked[i + 1]) : Continuation {});
            set.chapters.push_back(writeChapter(context, text, plan));
            story.chapterIds.push_back(locked[i]);
        }
    }

    RoutePlan readRoute(StorySet& set, const StoryMenuRow& menu)
    {
        const std::string_view name = menu.route;
        const int routeId = routeIdOf(name);
        const StoryFileText& file = fileOf(name);
        RoutePlan route {routeId, std::string(name), {}};
        RouteContext context = contextFor(file, name, routeId);

        // Only the first route carries the prologue, so it appears once in the whole set.
        if (routeId == 1 && writtenText(m_prologue, "prologue", "")) {
            // The prologue every route's chapter list offers sits in a story of its own.
            StoryPlan prologue {routeId * 10 + kPrologueStory, routeId, "Prologue", kPrologueStory, 0,
                                {kGameStartChapterId}};
            // A context of its own, so errors name the prologue's file and its pictures are
            // counted apart from the route's.
            RouteContext prologueContext = contextFor(m_prologue, name, routeId);
            prologueContext.theme = 101;
            ChapterShape plan = makePlan(kGameStartChapterId, prologue.storyId, true, false, {});
            set.chapters.push_back(writeChapter(prologueContext, chapterText(m_prologue, "prologue", ""), plan));
            route.stories.push_back(std::move(prologue));
            checkEveryChapterUsed(m_prologue);
        }

        const ChapterListRow* mainList = listOf(name, ChapterListKind::Main);
        // An end row is looked up only when there is a main list, so a non-null `end` below also
        // means that mainList may be dereferenced.
        const RouteEndRow* end = mainList ? routeEndFor(*mainList) : nullptr;
        if (menu.secret == StoryButtonState::Shown && end) {
            addPlayableRoute(set, route, context, menu, *mainList, *end);
        } else if (menu.firstChapterId != 0) {
            // A route with one released chapter so far: a teaser that ends its story or
            // looks ahead into the chapters still to come.
            StoryPlan story {routeId * 10 + kMainStory, routeId, std::string(name) + ": Main Story", kMainStory, 0, {}};
            ChapterShape plan =
                makePlan(menu.firstChapterId, story.storyId, true, false, {}, storyEndOf(menu.firstChapterId));
            // The locked chapters are written first and so draw on the route's pictures before the
            // teaser does. The teaser's id is then inserted at the front, which makes it the first
            // chapter of the story all the same.
            addLocked(set, story, context, name);
            if (const StoryChapterText* teaser = writtenText(file, "teaser", "")) {
                set.chapters.push_back(writeChapter(context, *teaser, plan));
                story.chapterIds.insert(story.chapterIds.begin(), menu.firstChapterId);
            }
            route.stories.push_back(std::move(story));
        } else {
            StoryPlan story {routeId * 10 + kMainStory, routeId, std::string(name) + ": Main Story", kMainStory, 1, {}};
            addLocked(set, story, context, name);
            route.stories.push_back(std::move(story));
        }
        // A route in the making may show fewer pictures than its gallery holds (the cells
        // not shown stay locked), never more.
        if (context.picturesShown > context.pictures.size())
            throw StoryTextError(file.name + ": " + std::to_string(context.picturesShown) +
                                 " @picture directions for " + std::to_string(context.pictures.size()) +
                                 " gallery pictures");
        checkEveryChapterUsed(file);
        return route;
    }

    // The order of the calls to writeChapter decides which picture each @picture gets, because
    // they share one context: main story with its interlude, endings, point of view, epilogue,
    // secret ending. All four stories are added to the route even when no chapter of theirs is
    // written yet.
    void addPlayableRoute(StorySet& set, RoutePlan& route, RouteContext& context, const StoryMenuRow& menu,
                          const ChapterListRow& mainList, const RouteEndRow& end)
    {
        const std::string_view name = menu.route;
        const StoryFileText& file = *context.file;
        const int routeId = route.routeId;

        // Main story: every chapter chains into the next; the last one decides the ending.
        StoryPlan main {routeId * 10 + kMainStory, routeId, std::string(name) + ": Main Story", kMainStory, 0, {}};
        const std::vector<int> days = mainChapters(mainList);
        const auto locked = lockedChapters(name);
        // The chapters written so far, each continuing into the next; only the festival
        // night, the last of all, decides the ending, so the endings come with it.
        const std::size_t writtenDays = writtenRun(file, "main", days.size());
        const bool wholeMainStory = writtenDays == days.size();
        for (std::size_t i = 0; i < writtenDays; ++i) {
            // Also guards days[i + 1]. With 3 of 5 chapters written, the third has no
            // continuation, no fixed last scene and no endings behind it.
            const bool last = i + 1 == writtenDays;
            ChapterShape plan =
                makePlan(days[i], main.storyId, true, true, last ? Continuation {} : continueInto(days[i + 1]));
            if (last && wholeMainStory) {
                plan.lastSceneId = end.triggerSceneId;
                plan.lastSeriesType = "route-end";
            }
            set.chapters.push_back(writeChapter(context, chapterText(file, "main", std::to_string(i + 1)), plan));
            main.chapterIds.push_back(days[i]);
            // The interlude is listed second but not chained: the first chapter goes straight on
            // into the second, and the interlude ends on its own. It is not scored, so its answers
            // carry no points although it sits in the main story.
            if (i == 0 && name == kInterludeRoute) {
                // An interlude not out yet sits between the first two chapters.
                if (const StoryChapterText* text = writtenText(file, "coming soon", "1")) {
                    set.chapters.push_back(
                        writeChapter(context, *text, makePlan(locked[0], main.storyId, false, false, {})));
                    main.chapterIds.push_back(locked[0]);
                }
            }
        }
        const std::pair<EndingTarget, std::string_view> endings[] = {
            {end.happy, "happy"}, {end.normal, "normal"}, {end.bad, "bad"}};
        for (const auto& [target, which] : endings) {
            // Endings already in the file are then never fetched, so checkEveryChapterUsed reports
            // them until the main story is complete. Once it is, all three are required, as
            // chapterText throws for a missing one.
            if (!wholeMainStory)
                break;
            ChapterShape plan =
                makePlan(target.chapterId, main.storyId, true, false, {}, storyEndOf(target.chapterId), "ending");
            set.chapters.push_back(writeChapter(context, chapterText(file, "ending", which), plan));
            main.chapterIds.push_back(target.chapterId);
        }
        route.stories.push_back(std::move(main));

        // His point of view: chapters that end on their own; the last one ends the story.
        StoryPlan pov {routeId * 10 + kPovStory, routeId, std::string(name) + ": His Point of View", kPovStory, 0, {}};
        const std::vector<int> povChapters = listChapters(listOf(name, ChapterListKind::Pov));
        const std::size_t writtenPov = writtenRun(file, "pov", povChapters.size());
        for (std::size_t i = 0; i < writtenPov; ++i) {
            // Measured against the full list, not the written run: while later chapters are
            // missing, the last one written does not end the story.
            const bool last = i + 1 == povChapters.size();
            ChapterShape plan =
                makePlan(povChapters[i], pov.storyId, true, false, {}, last ? storyEndOf(povChapters[i]) : 0);
            set.chapters.push_back(writeChapter(context, chapterText(file, "pov", std::to_string(i + 1)), plan));
            pov.chapterIds.push_back(povChapters[i]);
        }
        if (povChapters.empty()) {
            // His own view is announced but not out yet.
            pov.storyIsComingSoon = 1;
            if (const StoryChapterText* text = writtenText(file, "coming soon", "1")) {
                set.chapters.push_back(
                    writeChapter(context, *text, makePlan(locked[0], pov.storyId, false, false, {})));
                pov.chapterIds.push_back(locked[0]);
            }
        }
        route.stories.push_back(std::move(pov));

        // Epilogue: chained, the last chapter ends the story.
        StoryPlan epi {routeId * 10 + kEpilogueStory, routeId, std::string(name) + ": Epilogue", kEpilogueStory, 0, {}};
        const std::vector<int> epiChapters = listChapters(listOf(name, ChapterListKind::Epilogue));
        const std::size_t writtenEpilogue = writtenRun(file, "epilogue", epiChapters.size());
        for (std::size_t i = 0; i < writtenEpilogue; ++i) {
            // Two different ends are at work here. The story-end scene belongs to the last chapter
            // in the game, the chaining stops at the last one written. With 2 of 3 written, the
            // second has neither a continuation nor a story-end scene.
            const bool last = i + 1 == epiChapters.size();
            ChapterShape plan = makePlan(epiChapters[i], epi.storyId, true, false,
                                         i + 1 < writtenEpilogue ? continueInto(epiChapters[i + 1]) : Continuation {},
                                         last ? storyEndOf(epiChapters[i]) : 0);
            set.chapters.push_back(writeChapter(context, chapterText(file, "epilogue", std::to_string(i + 1)), plan));
            epi.chapterIds.push_back(epiChapters[i]);
        }
        route.stories.push_back(std::move(epi));

        StoryPlan secret {
            routeId * 10 + kSecretStory, routeId, std::string(name) + ": Secret Ending", kSecretStory, 0, {}};
        // Optional even when the rest is finished; without it the secret story stays in the route
        // with no chapters.
        if (const StoryChapterText* text = writtenText(file, "secret", "")) {
            ChapterShape plan =
                makePlan(menu.secretChapterId, secret.storyId, true, false, {}, storyEndOf(menu.secretChapterId));
            set.chapters.push_back(writeChapter(context, *text, plan));
            secret.chapterIds.push_back(menu.secretChapterId);
        }
        route.stories.push_back(std::move(secret));
    }

    std::filesystem::path m_dir;
    std::vector<std::string> m_names;
    StoryFileText m_prologue;
    // A map keeps its elements in place, which matters because m_used and the contexts hold
    // pointers into these files.
    std::map<std::string, StoryFileText> m_files;
    // Filled by const lookups, hence mutable. It holds addresses, so two chapters with equal text
    // still count separately.
    mutable std::set<const StoryChapterText*> m_used;
};

} // namespace

const std::vector<std::string_view>& storyFileNames()
{
    // Without the ".txt" ending, and in lower case as read() builds them. A route added to kRoutes
    // needs its name here as well.
    static const std::vector<std::string_view> names {"prologue", "sorei",  "tomaru", "yorito",
                                                      "nagimori", "hirune", "mizuha"};
    return names;
}

// Each call reads the files anew. Mistakes in the story text and gaps in the program's own tables
// both leave as exceptions, so a caller gets either a whole set or none.
StorySet buildDemoStory(const std::filesystem::path& storyDir) { return StoryReader(storyDir).read(); }

} // namespace novel::content
