// Index:
//   cast and route plans       who is who, portraits, music, places
//   chapter shapes             day, point-of-view, festival finale, ending, epilogue,
//                              secret, teaser, locked
//   buildDemoStory             the index: routes, stories, chapter order and chaining
#include "demo_story.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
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
#include "story_lines.h"

namespace novel::content {
namespace {

// --- cast --------------------------------------------------------------------------
constexpr Speaker kSorei{"Sorei", "Sorei", 2001};
constexpr Speaker kTomaru{"Tomaru", "Tomaru", 2101};
constexpr Speaker kYorito{"Yorito", "Yorito", 2201};
constexpr Speaker kNagimori{"Nagimori", "Nagimori", 2301};
constexpr Speaker kHirune{"Hirune", "Hirune", 2401};
constexpr Speaker kMizuha{"Mizuha", "Mizuha", 2501};
constexpr Speaker kGrandma{"Chiyo", "Grandma Chiyo", 0};
constexpr Speaker kSuzu{"Suzu", "Suzu", 3956};  // 3956..3961
constexpr Speaker kRin{"Rin", "Rin", 3962};     // 3962..3967
constexpr int kGrandmaPortrait = 2701;
constexpr int kSuzuFestival = 4106;
constexpr int kRinFestival = 4169;
constexpr int kNagimoriCeremonial = 2521;
constexpr int kTomaruFestival = 2541;

// Places (backgrounds) and sounds.
constexpr int kHarbour = 1001, kLanternShop = 1002, kTeaHouse = 1003, kLighthouse = 1004,
              kBakery = 1005, kLibrary = 1006, kShrine = 1007, kBeach = 1008, kFestival = 1009,
              kHilltop = 1010, kStation = 1011, kRain = 1012, kMeadow = 1013;
constexpr int kMusicHarbour = 101, kMusicFestival = 108, kMusicTender = 109, kMusicWistful = 110,
              kMusicEvening = 111;
constexpr int kSoundWaves = 201, kSoundDoorBell = 202, kSoundShrineBell = 203, kSoundPage = 204,
              kSoundSteps = 205, kSoundFireworks = 206, kSoundChime = 207;

int placeSound(int place) {
    switch (place) {
    case kHarbour: case kLighthouse: case kBeach: return kSoundWaves;
    case kBakery: case kTeaHouse: case kLanternShop: return kSoundDoorBell;
    case kLibrary: return kSoundPage;
    case kShrine: return kSoundShrineBell;
    case kMeadow: case kRain: return kSoundChime;
    default: return kSoundSteps;
    }
}

struct RoutePlan {
    int routeId;
    std::string_view name;
    const Speaker* who;
    const CharacterLines* lines;
    int theme;
    std::array<int, 4> places;
    std::array<std::string_view, 8> titles;
};

const std::array<RoutePlan, 6>& routePlans() {
    static const std::array<RoutePlan, 6> plans{{
        {1, "Sorei", &kSorei, &soreiLines(), 102, {kLighthouse, kHarbour, kTeaHouse, kLighthouse},
         {"The Keeper's Stairs", "Names of the Wind", "Lamp Oil and Barley Tea", "Fog Over the Bay",
          "The Star Chart", "White Paint", "A Quiet Logbook", "Two Flashes of Light"}},
        {2, "Tomaru", &kTomaru, &tomaruLines(), 103, {kBakery, kHarbour, kTeaHouse, kFestival},
         {"Melon Bread at Dawn", "The Squeaky Bicycle", "A Pinch of Yuzu", "Crooked Loaves",
          "Chalkboard Suns", "Flour on Your Sleeve", "Peaches at the Market", "The Stall Rehearsal"}},
        {3, "Yorito", &kYorito, &yoritoLines(), 104, {kLibrary, kRain, kMeadow, kTeaHouse},
         {"The Alphabetical Stack", "Rice Paste and Patience", "A Fisherman's Diary", "Paper Lanterns",
          "Due Dates", "The Rolling Ladder", "The Oldest Map", "Story Hour"}},
        {4, "Nagimori", &kNagimori, &nagimoriLines(), 105, {kShrine, kMeadow, kFestival, kLanternShop},
         {"One Hundred and Forty Steps", "New Streamers", "Folded Wishes", "Water from the Spring",
          "The Festival Drum", "Beans on the Veranda", "Trees He Planted", "Bronze Lanterns"}},
        {5, "Hirune", &kHirune, &hiruneLines(), 106, {kMeadow, kBeach, kHilltop, kHarbour},
         {"A Nap in the Meadow", "", "", "", "", "", "", ""}},
        {6, "Mizuha", &kMizuha, &mizuhaLines(), 107, {kBeach, kHarbour, kHarbour, kBeach},
         {"Before Sunrise", "The Breakwater", "", "", "", "", "", ""}},
    }};
    return plans;
}

const RoutePlan& plan(std::string_view name) {
    for (const auto& p : routePlans())
        if (p.name == name) return p;
    throw std::logic_error("no route plan for " + std::string(name));
}

// Picks from a pool by a fixed rule, so the same chapter always gets the same lines while
// neighbouring chapters get different ones; within a chapter, consecutive `k` give
// different lines of the same pool.
template <typename T>
const T& pick(std::span<const T> pool, int chapterId, int k) {
    std::uint32_t h = static_cast<std::uint32_t>(chapterId) * 0x9e3779b9u;
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    return pool[(h + static_cast<std::uint32_t>(k)) % pool.size()];
}

const ChapterCatalogueRow& catalogueRow(int chapterId) {
    const ChapterCatalogueRow* row = findChapterCatalogueRow(chapterId);
    if (!row) throw std::logic_error("chapter " + std::to_string(chapterId) + " is not in the catalogue");
    return *row;
}

// Starts a released chapter at its catalogue position: the first series and scene.
void beginAtCatalogue(ChapterBuilder& b, std::string title) {
    const auto& row = catalogueRow(b.chapterId());
    b.beginSeries(row.firstSceneSeriesId, std::move(title));
    b.pinNextScene(row.firstSceneId);
}

// Where a chapter continues when its last series ends: the first series of the next
// chapter (0, 0 for a chapter that ends on its own).
struct Continuation {
    int chapterId = 0;
    int seriesId = 0;
};

Continuation continueInto(int chapterId) {
    if (chapterId == 0) return {};
    return {chapterId, catalogueRow(chapterId).firstSceneSeriesId};
}

// Opening of a chapter: fade in on the place and say where we are; an ordinary day
// also says what the two of you do there.
void openDay(ChapterBuilder& b, const RoutePlan& r, int place, int music, bool withActivity = false) {
    b.stage().background = place;
    b.stage().music = music;
    b.clearPortraits();
    auto& first = b.noDialogue();
    first.stageLeftPos.effect = "Fade-In";
    first.effectSoundID = placeSound(place);
    b.narrate(placeNarration(place));
    if (withActivity) b.narrate(withName(pick(r.lines->activities, b.chapterId(), 0), r.who->plate));
}

// A full-screen picture that the gallery remembers, with a few words over it.
void galleryMoment(ChapterBuilder& b, const RoutePlan& r, int pictureId) {
    const int place = b.stage().background;
    b.stage().background = pictureId;
    b.clearPortraits();
    auto& cg = b.narrate("For a moment neither of you says anything. You want to keep this picture forever.");
    cg.showCgImage = 1;
    b.say(*r.who, pick(r.lines->talk, b.chapterId(), 2)).showCgImage = 1;
    b.stage().background = place;
}

// --- chapter shapes ------------------------------------------------------------------

// One day of a main story: meeting, a question with two or three answers that award
// points, his reaction, and an evening. Chains into `next` when given.
ChapterSpec dayChapter(const RoutePlan& r, int chapterId, int storyId, int dayNumber, int galleryPicture,
                       Continuation next) {
    const std::string title = "Chapter " + std::to_string(dayNumber) + ": " +
                              std::string(r.titles[static_cast<std::size_t>(dayNumber - 1) % r.titles.size()]);
    ChapterBuilder b(chapterId, storyId, title);
    const int place = r.places[static_cast<std::size_t>(dayNumber) % r.places.size()];
    const Speaker& he = *r.who;
    const CharacterLines& lines = *r.lines;

    beginAtCatalogue(b, "Morning");
    const int questionSeries = b.newSeriesId();
    openDay(b, r, place, r.theme, true);
    if (r.name == "Nagimori" && dayNumber % 2 == 0) {
        // The tea-house twins help at the shrine every other day, each in every mood
        // over the story; they stand on the left, Nagimori on the right.
        const Speaker& twin = dayNumber % 4 == 0 ? kSuzu : kRin;
        b.pair(twin, static_cast<Mood>(((dayNumber - 2) / 4) % 6), he, Mood::Calm);
        b.say(twin, pick(twinLines(), chapterId, 0));
    }
    b.centre(he, Mood::Smile);
    b.say(he, pick(lines.openings, chapterId, 0));
    b.player(pick(playerReplies(), chapterId, 0));
    b.centre(he, Mood::Calm);
    b.say(he, pick(lines.talk, chapterId, 0));
    b.playerThought(pick(playerThoughts(), chapterId, 0));
    if (galleryPicture != 0) galleryMoment(b, r, galleryPicture);
    b.setNext(questionSeries);

    const Question& q = pick(lines.questions, chapterId, 0);
    const bool threeAnswers = dayNumber % 3 != 0;
    const int closingSeries = b.newSeriesId();
    const std::array<int, 3> reactionSeries{b.newSeriesId(), b.newSeriesId(), threeAnswers ? b.newSeriesId() : 0};
    b.beginSeries(questionSeries, "A question");
    b.centre(he, Mood::Thoughtful);
    b.say(he, pick(lines.talk, chapterId, 1));
    b.player(pick(playerReplies(), chapterId, 1));
    b.centre(he, Mood::Shy);
    b.say(he, q.ask);
    // Best answer 4 points, middle 3, last 1 (2 when only two answers are offered).
    b.addOption(std::string(q.answers[0]), reactionSeries[0], 0, 4);
    if (threeAnswers) {
        b.addOption(std::string(q.answers[1]), reactionSeries[1], 0, 3);
        b.addOption(std::string(q.answers[2]), reactionSeries[2], 0, 1);
    } else {
        b.addOption(std::string(q.answers[2]), reactionSeries[1], 0, 2);
    }

    const std::array<std::span<const std::string_view>, 3> replies{lines.goodReplies, lines.fairReplies,
                                                                   lines.poorReplies};
    const std::array<Mood, 3> moods{Mood::Laugh, Mood::Calm, Mood::Surprised};
    const int answers = threeAnswers ? 3 : 2;
    for (int i = 0; i < answers; ++i) {
        const int tier = (!threeAnswers && i == 1) ? 2 : i;
        b.beginSeries(reactionSeries[static_cast<std::size_t>(i)], "His answer");
        b.player(q.answers[static_cast<std::size_t>(tier)]);
        b.centre(he, moods[static_cast<std::size_t>(tier)]);
        b.say(he, pick(replies[static_cast<std::size_t>(tier)], chapterId, 0));
        b.setNext(closingSeries);
    }

    b.beginSeries(closingSeries, "Evening");
    b.centre(he, Mood::Calm);
    b.narrate("The afternoon slips away while you work side by side.").stageRightPos.effect = "Fade-In";
    b.stage().background = dayNumber % 2 ? kBeach : kHarbour;
    b.stage().music = kMusicEvening;
    b.centre(he, Mood::Smile);
    b.say(he, pick(lines.closings, chapterId, 0)).stageLeftPos.effect = "Fade-In";
    b.clearPortraits();
    b.playerThought(pick(playerThoughts(), chapterId, 1)).effectSoundID = kSoundWaves;
    b.setNext(next.seriesId, next.chapterId);
    return b.finish();
}

// The festival night that closes a main story: hundreds of scenes of lanterns, crowd
// and talk, one last question, and the scene that decides the ending.
ChapterSpec festivalFinale(const RoutePlan& r, int chapterId, int storyId, int dayNumber, int routeEndScene) {
    ChapterBuilder b(chapterId, storyId, "Chapter " + std::to_string(dayNumber) + ": The Lantern Festival");
    const Speaker& he = *r.who;
    const CharacterLines& lines = *r.lines;
    beginAtCatalogue(b, "Dusk");
    openDay(b, r, kFestival, kMusicFestival);
    b.narrate("Tonight is the lantern festival. The whole town has come down to the water.");

    constexpr int kStretches = 8;
    constexpr int kScenesPerStretch = 34;
    std::vector<int> stretch;
    for (int i = 0; i < kStretches; ++i) stretch.push_back(b.newSeriesId());
    const int lastQuestion = b.newSeriesId();
    const std::array<int, 3> answerSeries{b.newSeriesId(), b.newSeriesId(), b.newSeriesId()};
    const int decisive = b.newSeriesId();
    b.setNext(stretch[0]);

    const int festivalPortrait = r.name == "Tomaru" ? kTomaruFestival
                                 : r.name == "Nagimori" ? kNagimoriCeremonial
                                                        : he.portraitBase + static_cast<int>(Mood::Smile);
    for (int s = 0; s < kStretches; ++s) {
        b.beginSeries(stretch[static_cast<std::size_t>(s)], "Festival night " + std::to_string(s + 1));
        b.stage().background = (s % 3 == 2) ? kBeach : kFestival;
        if (s == kStretches / 2) b.stage().background = kHilltop;
        for (int n = 0; n < kScenesPerStretch; ++n) {
            // Each pool is used every sixth scene; this walks it one line at a time.
            const int salt = (s * kScenesPerStretch + n) / 6;
            switch (n % 6) {
            case 0:
                b.clearPortraits();
                b.stage().center = {festivalPortrait, 0.8f, 0.0f, 0.0f};
                b.say(he, pick(lines.festival, chapterId, salt));
                break;
            case 1:
                b.player(pick(playerReplies(), chapterId, salt));
                break;
            case 2: {
                b.clearPortraits();
                auto& crowd = b.narrate(pick(crowdLines(), chapterId, salt));
                if (n % 12 == 2) crowd.effectSoundID = kSoundFireworks;
                break;
            }
            case 3: {
                // The twins run the charm stall; their festival portraits stand on the left.
                const bool suzu = (n / 6) % 2 == 0;
                b.clearPortraits();
                b.stage().left = {suzu ? kSuzuFestival : kRinFestival, 0.9f, 0.0f, 0.0f};
                b.stage().right = {festivalPortrait, 0.9f, 0.0f, 0.0f};
                b.say(suzu ? kSuzu : kRin, pick(twinLines(), chapterId, salt));
                break;
            }
            case 4:
                b.centre(he, n % 4 ? Mood::Smile : Mood::Shy);
                b.say(he, pick(lines.talk, chapterId, salt));
                break;
            default:
                b.clearPortraits();
                b.playerThought(pick(playerThoughts(), chapterId, salt));
                break;
            }
        }
        b.setNext(s + 1 < kStretches ? stretch[static_cast<std::size_t>(s + 1)] : lastQuestion);
    }

    const Question& q = pick(lines.questions, chapterId, 999);
    b.beginSeries(lastQuestion, "The last lantern");
    b.stage().background = kBeach;
    b.centre(he, Mood::Shy);
    b.narrate("The last lanterns drift out past the breakwater. The crowd has thinned to a few quiet voices.");
    b.say(he, q.ask);
    b.addOption(std::string(q.answers[0]), answerSeries[0], 0, 4);
    b.addOption(std::string(q.answers[1]), answerSeries[1], 0, 3);
    b.addOption(std::string(q.answers[2]), answerSeries[2], 0, 1);
    const std::array<std::span<const std::string_view>, 3> replies{lines.goodReplies, lines.fairReplies,
                                                                   lines.poorReplies};
    for (std::size_t i = 0; i < 3; ++i) {
        b.beginSeries(answerSeries[i], "His answer");
        b.player(q.answers[i]);
        b.say(he, pick(replies[i], chapterId, 1000 + static_cast<int>(i)));
        b.setNext(decisive);
    }

    // Leaving the last scene of this series decides the ending by the points of the story.
    b.beginSeries(decisive, "Summer's end", "route-end");
    b.clearPortraits();
    b.stage().music = kMusicEvening;
    b.narrate("The festival is over. Summer is almost over too.").stageRightPos.effect = "Fade-In";
    b.stage().background = kStation;
    b.narrate("A week later, your suitcase stands packed by the door of the lantern shop.")
        .stageLeftPos.effect = "Fade-In";
    b.pinNextScene(routeEndScene);
    b.playerThought("Before I go, there is one person I need to see.");
    return b.finish();
}

enum class Ending { Happy, Normal, Bad };

// One of the three endings of a route, ending on the scene that records it.
ChapterSpec endingChapter(const RoutePlan& r, int chapterId, int storyId, Ending ending, int storyEndScene) {
    static constexpr std::string_view kNames[] = {"Happy Ending", "Normal Ending", "Bad Ending"};
    const auto index = static_cast<std::size_t>(ending);
    ChapterBuilder b(chapterId, storyId, std::string(kNames[index]));
    const Speaker& he = *r.who;
    const auto& words = ending == Ending::Happy    ? r.lines->happyEnding
                        : ending == Ending::Normal ? r.lines->normalEnding
                                                   : r.lines->badEnding;
    const int place = r.places[0];
    beginAtCatalogue(b, std::string(kNames[index]));
    openDay(b, r, ending == Ending::Bad ? kStation : place,
            ending == Ending::Happy ? kMusicTender : ending == Ending::Normal ? r.theme : kMusicWistful);
    const int closing = b.newSeriesId();
    b.centre(he, ending == Ending::Bad ? Mood::Thoughtful : Mood::Smile);
    b.say(he, "[MC_FirstName]. You came.");
    b.player(ending == Ending::Bad ? "I couldn't leave without saying goodbye." : "Of course I came.");
    b.say(he, words[0]);
    b.setNext(closing);

    b.beginSeries(closing, "Last words", "ending");
    b.centre(he, ending == Ending::Bad ? Mood::Calm : Mood::Shy);
    b.say(he, words[1]);
    b.player(ending == Ending::Happy ? "Yes. I'd like that more than anything."
             : ending == Ending::Normal ? "I promise. Next summer."
                                        : "Take care of yourself.");
    b.stage().background = ending == Ending::Happy ? kHilltop : ending == Ending::Normal ? kBeach : kStation;
    b.say(he, words[2]).effectSoundID = ending == Ending::Happy ? kSoundFireworks : kSoundWaves;
    b.clearPortraits();
    b.pinNextScene(storyEndScene);
    b.narrate(ending == Ending::Happy    ? "And so the summer in Umikaze became the first of many."
              : ending == Ending::Normal ? "The train pulls out, and you wave until the lighthouse is a white dot."
                                         : "The train pulls out. You don't look back, and later you wish you had.");
    return b.finish();
}

constexpr int kLockedSoreiInterlude = 42;
constexpr int kLockedNagimoriPov = 526;
constexpr int kLockedHirune[] = {527, 528};
constexpr int kLockedMizuha[] = {531, 532};

// A third answer in some choices that looks ahead into a chapter not released yet,
// which leads to the coming-soon screen.
struct Peek {
    int chapterId;
    std::string_view option;
    int lockedChapterId;
};
constexpr Peek kPeeks[] = {
    {221, "Read the letters he never sent", kLockedSoreiInterlude},
    {493, "Meet Mizuha at the harbour", kLockedMizuha[0]},
    {523, "Ask Nagimori about his own summer", kLockedNagimoriPov},
};

void addPeek(ChapterBuilder& b, int points) {
    for (const auto& peek : kPeeks)
        if (peek.chapterId == b.chapterId())
            b.addOption(std::string(peek.option), ChapterBuilder::firstNewSeriesId(peek.lockedChapterId),
                        peek.lockedChapterId, points);
}

// A chapter from his own point of view. It ends on its own, or on `storyEndScene`.
ChapterSpec povChapter(const RoutePlan& r, int chapterId, int storyId, int number, int storyEndScene) {
    ChapterBuilder b(chapterId, storyId, "His View " + std::to_string(number));
    const Speaker& he = *r.who;
    const CharacterLines& lines = *r.lines;
    beginAtCatalogue(b, "His morning");
    openDay(b, r, r.places[static_cast<std::size_t>(number) % r.places.size()], r.theme);
    b.centre(he, Mood::Thoughtful);
    b.thinkAs(he, pick(lines.thoughts, chapterId, 0));
    b.thinkAs(he, pick(lines.thoughts, chapterId, 1));
    const int later = b.newSeriesId();
    if (number % 2 == 0) {
        // He decides how to spend the evening; either way the day ends the same.
        const int ask = b.newSeriesId();
        const int wait = b.newSeriesId();
        b.say(he, "Should I go down to the lantern shop, or wait for them to come to me?");
        b.addOption("Go down to the lantern shop", ask, 0, 1);
        b.addOption("Wait a little longer", wait, 0, 0);
        addPeek(b, 0);
        b.beginSeries(ask, "He goes");
        b.thinkAs(he, "I walked past the lantern shop twice before I went in. They smiled as if they had expected me.");
        b.setNext(later);
        b.beginSeries(wait, "He waits");
        b.thinkAs(he, "I waited. The footsteps came at last, just before the light went on.");
        b.setNext(later);
    } else {
        b.setNext(later);
    }
    b.beginSeries(later, "His evening");
    b.stage().music = kMusicEvening;
    b.centre(he, Mood::Calm);
    b.thinkAs(he, pick(lines.thoughts, chapterId, 2));
    b.clearPortraits();
    if (storyEndScene) b.pinNextScene(storyEndScene);
    b.thinkAs(he, pick(lines.thoughts, chapterId, 3));
    return b.finish();
}

// The epilogue: a year later. Chapters chain into the next one; the last one ends the story.
ChapterSpec epilogueChapter(const RoutePlan& r, int chapterId, int storyId, int number, Continuation next,
                            int storyEndScene) {
    ChapterBuilder b(chapterId, storyId, "Epilogue " + std::to_string(number));
    const Speaker& he = *r.who;
    beginAtCatalogue(b, "A year later");
    openDay(b, r, number == 1 ? kStation : r.places[static_cast<std::size_t>(number) % r.places.size()],
            kMusicTender);
    b.narrate("One year later, the train comes round the bay, and the lighthouse blinks hello.");
    b.centre(he, Mood::Surprised);
    b.say(he, "[MC_FirstName] [MC_LastName]! You really came back.");
    b.player("I told you I would.");
    const int rest = b.newSeriesId();
    if (number == 2) {
        const int walk = b.newSeriesId();
        const int tea = b.newSeriesId();
        b.say(he, "Where shall we go first?");
        b.addOption("Walk along the harbour", walk, 0, 1);
        b.addOption("Tea with the twins", tea, 0, 1);
        addPeek(b, 1);
        b.beginSeries(walk, "The harbour");
        b.stage().background = kHarbour;
        b.narrate("The boats are the same, and so are the gulls. Somehow everything looks brighter.");
        b.setNext(rest);
        b.beginSeries(tea, "The tea house");
        b.stage().background = kTeaHouse;
        b.pair(kSuzu, Mood::Laugh, kRin, Mood::Smile);
        b.say(kRin, "Peach tea, as always. We never forgot.");
        b.setNext(rest);
    } else {
        b.setNext(rest);
    }
    b.beginSeries(rest, "Together again");
    b.centre(he, Mood::Smile);
    b.say(he, pick(r.lines->talk, chapterId, 0));
    b.clearPortraits();
    if (storyEndScene) b.pinNextScene(storyEndScene);
    b.playerThought(pick(playerThoughts(), chapterId, 0));
    b.setNext(next.seriesId, next.chapterId);
    return b.finish();
}

// The secret ending: a night he never told anyone about.
ChapterSpec secretChapter(const RoutePlan& r, int chapterId, int storyId, int storyEndScene, int secretPicture) {
    ChapterBuilder b(chapterId, storyId, "Secret Ending");
    const Speaker& he = *r.who;
    beginAtCatalogue(b, "A secret");
    openDay(b, r, kHilltop, kMusicEvening);
    b.centre(he, Mood::Shy);
    b.say(he, "Can I show you something? Nobody else knows about this place.");
    b.player("I'd like that.");
    const int night = b.newSeriesId();
    b.setNext(night);
    b.beginSeries(night, "The secret place");
    if (secretPicture != 0) {
        b.stage().background = secretPicture;
        b.clearPortraits();
        b.narrate("Above the hill, the whole sky is falling in slow silver lines.").showCgImage = 1;
    }
    b.say(he, "I come up here when I need to remember why I love this town.");
    b.say(he, r.lines->happyEnding[2]);
    b.pinNextScene(storyEndScene);
    b.playerThought("I'll never tell anyone either. Some things are only for two people.");
    return b.finish();
}

// A chapter that is listed but not released; a jump into it leads to the coming-soon
// screen, so it holds one scene to be shown there.
// A locked chapter may lead on into the next locked one.
ChapterSpec lockedChapter(int chapterId, int storyId, std::string title, int nextLockedChapterId = 0) {
    ChapterBuilder b(chapterId, storyId, std::move(title));
    b.beginSeries(b.newSeriesId(), "Coming soon");
    b.stage().background = kStation;
    b.narrate("This part of the story is still being written.");
    if (nextLockedChapterId != 0)
        b.setNext(ChapterBuilder::firstNewSeriesId(nextLockedChapterId), nextLockedChapterId);
    return b.finish();
}

// --- the prologue ------------------------------------------------------------------
ChapterSpec prologue(int storyId) {
    ChapterBuilder b(kGameStartChapterId, storyId, "Prologue: The Lantern Town");
    beginAtCatalogue(b, "Arrival");
    const int teaHouse = b.newSeriesId();
    const int choice = b.newSeriesId();
    b.stage().background = kStation;
    b.stage().music = kMusicHarbour;
    auto& first = b.noDialogue();
    first.stageLeftPos.effect = "Fade-In";
    first.effectSoundID = kSoundSteps;
    b.narrate("The little train stops with a sigh. Beyond the platform, the sea glitters all the way to the sky.");
    b.playerThought("So this is Umikaze. Grandma's town. My town, for one summer.");
    b.stage().background = kLanternShop;
    b.stage().center = {kGrandmaPortrait, 0.8f, 0.0f, 0.0f};
    b.say(kGrandma, grandmotherLines()[0]).effectSoundID = kSoundDoorBell;
    b.player("Hi, Grandma. I'm ready to help. Tell me what to do.");
    b.say(kGrandma, grandmotherLines()[3]);
    b.say(kGrandma, grandmotherLines()[1]);
    b.stage().background = kHarbour;
    b.centre(kSorei, Mood::Calm);
    b.say(kSorei, "You must be Mrs. Chiyo's grandchild. I'm Sorei, from the lighthouse.");
    b.centre(kTomaru, Mood::Laugh);
    b.say(kTomaru, "And I'm Tomaru! Bakery, second street. Free samples for new faces!");
    b.centre(kYorito, Mood::Shy);
    b.say(kYorito, "Yorito. The library. It's... nice to meet you, [MC_FirstName].");
    b.stage().center = {kNagimoriCeremonial, 0.8f, 0.0f, 0.35f};
    b.say(kNagimori, "Nagimori, of the hill shrine. Welcome to Umikaze.");
    b.centre(kMizuha, Mood::Smile);
    b.say(kMizuha, mizuhaLines().openings[0]);
    b.setNext(teaHouse);

    b.beginSeries(teaHouse, "The tea house");
    b.stage().background = kTeaHouse;
    b.pair(kSuzu, Mood::Smile, kRin, Mood::Laugh);
    b.say(kSuzu, twinLines()[0]);
    b.say(kRin, twinLines()[1]);
    b.stage().left = {kSuzu.portraitBase + static_cast<int>(Mood::Shy), 1.0f, 0.0f, 0.0f};
    b.say(kSuzu, twinLines()[2]);
    b.clearPortraits();
    b.stage().right = {kHirune.portraitBase, 1.0f, 0.0f, 0.0f};
    b.narrate("In the corner, a young man with paint on his hands is fast asleep over his tea.");
    b.say(kHirune, hiruneLines().openings[0]);
    b.clearPortraits();
    b.stage().music = kMusicEvening;
    b.narrate("The first evening comes down gently, violet over the bay.").stageRightPos.effect = "Fade-In";
    b.stage().background = kBeach;
    b.narrate("Tomorrow, Grandma says, you can spend the day wherever you like.").stageLeftPos.effect = "Fade-In";
    b.setNext(choice);

    b.beginSeries(choice, "Where to tomorrow?");
    b.playerThought("Where should I go first?");
    const std::array<int, 3> firstChapters{findStoryMenu("Sorei")->firstChapterId,
                                           findStoryMenu("Tomaru")->firstChapterId,
                                           findStoryMenu("Yorito")->firstChapterId};
    b.addOption("Climb up to the lighthouse", catalogueRow(firstChapters[0]).firstSceneSeriesId, firstChapters[0], 1);
    b.addOption("Visit the bakery on second street", catalogueRow(firstChapters[1]).firstSceneSeriesId,
                firstChapters[1], 1);
    b.addOption("Return a book to the library", catalogueRow(firstChapters[2]).firstSceneSeriesId,
                firstChapters[2], 1);
    return b.finish();
}

// Hirune's one released chapter: a teaser that ends his story for now, or jumps into
// a chapter that is not out yet.
ChapterSpec hiruneTeaser(int chapterId, int storyId, int storyEndScene, int lockedChapterId, int lockedSeriesId) {
    const RoutePlan& r = plan("Hirune");
    ChapterBuilder b(chapterId, storyId, "Chapter 1: A Nap in the Meadow");
    beginAtCatalogue(b, "The meadow");
    openDay(b, r, kMeadow, r.theme);
    b.centre(kHirune, Mood::Calm);
    b.say(kHirune, hiruneLines().openings[1]);
    b.say(kHirune, hiruneLines().talk[0]);
    const int goodbye = b.newSeriesId();
    const Question& q = hiruneLines().questions[0];
    b.say(kHirune, q.ask);
    b.addOption(std::string(q.answers[0]), lockedSeriesId, lockedChapterId, 2);
    b.addOption(std::string(q.answers[1]), goodbye, 0, 1);
    b.beginSeries(goodbye, "Another day");
    b.centre(kHirune, Mood::Smile);
    b.say(kHirune, hiruneLines().fairReplies[0]);
    b.clearPortraits();
    b.pinNextScene(storyEndScene);
    b.narrate("Hirune's story will continue in a later update.");
    return b.finish();
}

// --- the index ---------------------------------------------------------------------

std::vector<int> mainChapters(const ChapterListRow& list) {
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

std::vector<int> listChapters(const ChapterListRow* list) {
    std::vector<int> ids;
    if (list)
        for (const auto& button : list->buttons) ids.push_back(button.chapterId);
    return ids;
}

const ChapterListRow* listOf(std::string_view route, ChapterListKind kind) {
    for (const auto& row : kChapterLists)
        if (row.route == route && row.kind == kind) return &row;
    return nullptr;
}

const RouteEndRow& routeEndFor(const ChapterListRow& mainList) {
    const int happy = chapterForButton(mainList, "OnClickChapterGood");
    for (const auto& row : kRouteEnds)
        if (row.happy.chapterId == happy) return row;
    throw std::logic_error("no route end leads to chapter " + std::to_string(happy));
}

// Which chapter closes on which story-end scene. The endings follow the route-end
// rows; the others are the last chapter of a list or a secret ending.
const std::map<int, int>& storyEndScenes() {
    static const std::map<int, int> ends{
        {191, 67594}, {201, 67644}, {381, 67704}, {301, 68878}, {341, 68892}, {331, 69118},
        {436, 73355}, {437, 73445}, {438, 73545}, {443, 74159}, {444, 74327}, {454, 75904},
        {477, 81423}, {478, 81524}, {479, 81555}, {492, 85438}, {494, 85969}, {495, 86177},
        {518, 90776}, {519, 90904}, {520, 91006}, {521, 91280}, {524, 91686}, {525, 91847},
    };
    return ends;
}

int storyEndOf(int chapterId) {
    const auto& ends = storyEndScenes();
    auto it = ends.find(chapterId);
    return it == ends.end() ? 0 : it->second;
}

// The route's gallery pictures, in table order, placed on evenly spread days.
std::vector<int> galleryPictures(std::string_view keyPrefix) {
    std::vector<int> ids;
    for (const auto& row : kGalleryUnlocks)
        if (row.backgroundImageId > 0 && row.firstKey.starts_with(keyPrefix)) ids.push_back(row.backgroundImageId);
    return ids;
}

// Story ids: route * 10 + kind.
enum StoryKind { kPrologueStory = 0, kMainStory = 1, kPovStory = 2, kEpilogueStory = 3, kSecretStory = 4 };

void addPlayableRoute(StorySet& set, RouteSpec& route, const RoutePlan& r, std::string_view keyPrefix,
                      const StoryMenuRow& menu) {
    const ChapterListRow* mainList = listOf(r.name, ChapterListKind::Main);
    const ChapterListRow* povList = listOf(r.name, ChapterListKind::Pov);
    const ChapterListRow* epiList = listOf(r.name, ChapterListKind::Epilogue);
    const RouteEndRow& end = routeEndFor(*mainList);
    const int mainStory = r.routeId * 10 + kMainStory;

    // Main story: every day chains into the next; the festival decides the ending.
    StorySpec main{mainStory, r.routeId, std::string(r.name) + ": Main Story", kMainStory, 0, {}};
    const std::vector<int> days = mainChapters(*mainList);
    const std::vector<int> pictures = galleryPictures(keyPrefix);
    std::map<int, int> pictureOfDay;
    for (std::size_t i = 0; i < pictures.size(); ++i) pictureOfDay[static_cast<int>(i * days.size() / pictures.size())] = pictures[i];
    for (std::size_t i = 0; i < days.size(); ++i) {
        const int day = static_cast<int>(i) + 1;
        if (i + 1 == days.size()) {
            set.chapters.push_back(festivalFinale(r, days[i], mainStory, day, end.triggerSceneId));
        } else {
            auto picture = pictureOfDay.find(static_cast<int>(i));
            set.chapters.push_back(dayChapter(r, days[i], mainStory, day,
                                              picture == pictureOfDay.end() ? 0 : picture->second,
                                              continueInto(days[i + 1])));
        }
        main.chapterIds.push_back(days[i]);
        if (r.name == "Sorei" && i == 0) {
            main.chapterIds.push_back(kLockedSoreiInterlude);
            set.chapters.push_back(lockedChapter(kLockedSoreiInterlude, mainStory, "Interlude: Letters"));
        }
    }
    const std::array<std::pair<EndingTarget, Ending>, 3> endings{
        {{end.happy, Ending::Happy}, {end.normal, Ending::Normal}, {end.bad, Ending::Bad}}};
    for (const auto& [target, kind] : endings) {
        set.chapters.push_back(endingChapter(r, target.chapterId, mainStory, kind, storyEndOf(target.chapterId)));
        main.chapterIds.push_back(target.chapterId);
    }
    route.stories.push_back(std::move(main));

    // His point of view: chapters that end on their own; the last one ends the story.
    const int povStory = r.routeId * 10 + kPovStory;
    StorySpec pov{povStory, r.routeId, std::string(r.name) + ": His Point of View", kPovStory, 0, {}};
    const std::vector<int> povChapters = listChapters(povList);
    for (std::size_t i = 0; i < povChapters.size(); ++i) {
        const bool last = i + 1 == povChapters.size();
        set.chapters.push_back(povChapter(r, povChapters[i], povStory, static_cast<int>(i) + 1,
                                          last ? storyEndOf(povChapters[i]) : 0));
        pov.chapterIds.push_back(povChapters[i]);
    }
    if (povChapters.empty()) {
        pov.storyIsComingSoon = 1;
        pov.chapterIds.push_back(kLockedNagimoriPov);
        set.chapters.push_back(lockedChapter(kLockedNagimoriPov, povStory, "His View 1"));
    }
    route.stories.push_back(std::move(pov));

    // Epilogue: chained, the last chapter ends the story.
    const int epiStory = r.routeId * 10 + kEpilogueStory;
    StorySpec epi{epiStory, r.routeId, std::string(r.name) + ": Epilogue", kEpilogueStory, 0, {}};
    const std::vector<int> epiChapters = listChapters(epiList);
    for (std::size_t i = 0; i < epiChapters.size(); ++i) {
        const bool last = i + 1 == epiChapters.size();
        set.chapters.push_back(epilogueChapter(r, epiChapters[i], epiStory, static_cast<int>(i) + 1,
                                               last ? Continuation{} : continueInto(epiChapters[i + 1]),
                                               last ? storyEndOf(epiChapters[i]) : 0));
        epi.chapterIds.push_back(epiChapters[i]);
    }
    route.stories.push_back(std::move(epi));

    const int secretStory = r.routeId * 10 + kSecretStory;
    StorySpec secret{secretStory, r.routeId, std::string(r.name) + ": Secret Ending", kSecretStory, 0,
                     {menu.secretChapterId}};
    const GalleryUnlockRow* starry = findGalleryUnlock(-1);
    const int secretPicture = (r.name == "Sorei" && starry) ? starry->backgroundImageId : 0;
    set.chapters.push_back(secretChapter(r, menu.secretChapterId, secretStory, storyEndOf(menu.secretChapterId),
                                         secretPicture));
    route.stories.push_back(std::move(secret));
}

} // namespace

StorySet buildDemoStory() {
    StorySet set;
    set.gameId = 7;

    for (const RoutePlan& r : routePlans()) {
        RouteSpec route{r.routeId, std::string(r.name), {}};
        const StoryMenuRow* menu = findStoryMenu(r.name);
        if (!menu) throw std::logic_error("no story menu for " + std::string(r.name));

        if (r.name == "Sorei") {
            // The prologue every route's chapter list offers sits in a story of its own.
            StorySpec prologueStory{r.routeId * 10 + kPrologueStory, r.routeId, "Prologue", kPrologueStory, 0,
                                    {kGameStartChapterId}};
            set.chapters.push_back(prologue(prologueStory.storyId));
            route.stories.push_back(std::move(prologueStory));
        }

        if (menu->secret == StoryButtonState::Shown) {
            const GalleryGridRow* grid = nullptr;
            for (const auto& g : kGalleryGrids)
                if (g.route == r.name) grid = &g;
            addPlayableRoute(set, route, r, grid ? grid->keyPrefix : r.name, *menu);
        } else if (r.name == "Hirune") {
            const int storyId = r.routeId * 10 + kMainStory;
            StorySpec story{storyId, r.routeId, "Hirune: Main Story", kMainStory, 0, {menu->firstChapterId}};
            set.chapters.push_back(lockedChapter(kLockedHirune[0], storyId, "Chapter 2", kLockedHirune[1]));
            set.chapters.push_back(lockedChapter(kLockedHirune[1], storyId, "Chapter 3"));
            story.chapterIds.insert(story.chapterIds.end(), std::begin(kLockedHirune), std::end(kLockedHirune));
            set.chapters.push_back(hiruneTeaser(menu->firstChapterId, storyId, storyEndOf(menu->firstChapterId),
                                                kLockedHirune[0], ChapterBuilder::firstNewSeriesId(kLockedHirune[0])));
            route.stories.push_back(std::move(story));
        } else {
            const int storyId = r.routeId * 10 + kMainStory;
            StorySpec story{storyId, r.routeId, std::string(r.name) + ": Main Story", kMainStory, 1, {}};
            set.chapters.push_back(lockedChapter(kLockedMizuha[0], storyId, "Chapter 1: Before Sunrise", kLockedMizuha[1]));
            set.chapters.push_back(lockedChapter(kLockedMizuha[1], storyId, "Chapter 2: The Breakwater"));
            story.chapterIds.insert(story.chapterIds.end(), std::begin(kLockedMizuha), std::end(kLockedMizuha));
            route.stories.push_back(std::move(story));
        }
        set.routes.push_back(std::move(route));
    }
    return set;
}

} // namespace novel::content
