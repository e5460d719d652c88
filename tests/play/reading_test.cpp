// The reader's controls on the play screen: auto forward, read text and skipping,
// rollback over lines and choices, the keys that pick, read on and step back.
#include "engine/core/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"
#include "play/game_state_triggers.h"
#include "play/play_fixture.h"
#include "play/read_scenes.h"

#include <gtest/gtest.h>

namespace novel::testing {
namespace {

using engine::Key;

// Exercises the reader's controls on the play screen together with the read-scene store behind
// them. Most tests build a PlayWorld on a short story, put preferences in the store before startAt
// builds the screen, then send keys or clicks and compare the scene id, the rollback depth and the
// stored values. The read-scene tests also work on ReadSceneRanges and ReadScenes directly,
// without the screen. Rollback cases rely on a line being recorded when it is left, so they
// advance through a few lines before stepping back. Scene ids run on by one within a series, which
// lets an expected id show how many steps were taken.
std::vector<FChapter> fourScenes()
{
    return {{44, {{312, {{65524, "One."}, {65525, "Two."}, {65526, "Three."}, {65527, "Four."}}}}}};
}

int count(const std::string& text, const std::string& part)
{
    int n = 0;
    // The search resumes one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// --- auto forward ----------------------------------------------------------------------

struct AutoDelayCase {
    float setting;
    // Works out to 0.54, 1.89 and 3.24 s for settings 0, 0.5 and 1. Both the base and the share
    // per character at 0.5 lie halfway between their end values, so the setting scales them
    // evenly.
    double delay; // base + per character x 4 ("One.")
};

class AutoForwardDelay : public ::testing::TestWithParam<AutoDelayCase> {};

TEST_P(AutoForwardDelay, FinishedLineMovesOnAfterThePause)
{
    PlayWorld w(fourScenes());
    engine::Prefs::setFloat("AutoForwardDelay", GetParam().setting);
    w.startAt(44, 312, 65524);
    w.finishLine();
    ASSERT_TRUE(w.world->click("clickAutoForward"));
    EXPECT_TRUE(w.play().reading.autoForward);
    // Stops 0.1 s short of the pause, and the next wait ends 0.1 s past it, so the move must fall
    // within that window of 0.2 s.
    w.world->seconds(GetParam().delay - 0.1);
    EXPECT_EQ(w.sceneId(), 65524);
    w.world->seconds(0.2);
    EXPECT_EQ(w.sceneId(), 65525);
    // It keeps going: the next line types out, then waits its own pause.
    w.world->seconds(GetParam().delay + 0.5);
    EXPECT_EQ(w.sceneId(), 65526);
}

INSTANTIATE_TEST_SUITE_P(Settings, AutoForwardDelay,
                         ::testing::Values(AutoDelayCase {0.0f, 0.5 + 0.01 * 4}, AutoDelayCase {0.5f, 1.75 + 0.035 * 4},
                                           AutoDelayCase {1.0f, 3.0 + 0.06 * 4}));

TEST(AutoForward, KeyAndButtonToggleItAndTheButtonShowsTheState)
{
    PlayWorld w(fourScenes());
    w.startAt(44, 312, 65524);
    // Looks the label up anew at each call, so the checks read the caption as it is then and not a
    // copy from before the toggle.
    auto caption = [&w] {
        return w.world->find("clickAutoForward")->findChild("Text")->getComponent<engine::Label>()->text;
    };
    EXPECT_EQ(caption(), "Auto");
    w.world->keyPress(Key::A);
    EXPECT_TRUE(w.play().reading.autoForward);
    EXPECT_EQ(caption(), "Auto on");
    ASSERT_TRUE(w.world->click("clickAutoForward"));
    EXPECT_FALSE(w.play().reading.autoForward);
    EXPECT_EQ(caption(), "Auto");
}

TEST(AutoForward, StopsOnATapAPanelAChoiceAndTheChapterEnd)
{
    struct Stop {
        const char* what;
        // Returns void because the ASSERT macros leave the enclosing function with a plain return.
        // A failed one ends just this action, and the check after it still runs.
        std::function<void(PlayWorld&)> act;
    };
    const std::vector<Stop> stops = {
        {"tap", [](PlayWorld& w) { w.tap(); }},
        {"menu", [](PlayWorld& w) { ASSERT_TRUE(w.world->click("ClickMenu")); }},
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.what);
        PlayWorld w(fourScenes());
        w.startAt(44, 312, 65524);
        w.play().reading.setAutoForward(true);
        stop.act(w);
        EXPECT_FALSE(w.play().reading.autoForward);
    }

    // Read on by itself up to the choice, and up to the end of the chapter.
    PlayWorld w({{44, {{312, {{65524, "Ask."}}, 0, 0, {{1, "Go", 313, 44}}}, {313, {{65530, "Last."}}}}}});
    // The shortest pause keeps each stretch below well within its 2 s: "Ask." needs about 0.54 s
    // and "Last." 0.55 s, plus a little typing.
    engine::Prefs::setFloat("AutoForwardDelay", 0);
    w.startAt(44, 312, 65524);
    w.play().reading.setAutoForward(true);
    w.world->seconds(2);
    EXPECT_TRUE(w.play().GameOptionsPanel->activeSelf());
    EXPECT_FALSE(w.play().reading.autoForward);
    w.world->keyPress(Key::Digit1);
    EXPECT_EQ(w.sceneId(), 65530);
    // Has to be switched on again, as arriving at the choice turned it off and picking an option
    // does not bring it back.
    w.play().reading.setAutoForward(true);
    w.world->seconds(2);
    EXPECT_TRUE(w.play().gameHasEnded);
    EXPECT_FALSE(w.play().reading.autoForward);
}

// --- read text -------------------------------------------------------------------------

using Ranges = ReadSceneRanges::Ranges;

std::map<int, Ranges> decoded(std::string_view text, const ReadSceneRanges::KnowsChapter& knows = {})
{
    // Returns the map by value, since the decoded result it is taken from is a temporary that ends
    // with this statement. With no `knows` given, chapter ids are not checked against a list.
    return ReadSceneRanges::decode(text, knows).ranges.chapters();
}

TEST(ReadScenes, RangesRoundTripAndDamagedPartsAreDropped)
{
    auto read = ReadSceneRanges::decode("41:1-3,7;44:65524").ranges;
    EXPECT_EQ(read.chapters(), (std::map<int, Ranges> {{41, {{1, 3}, {7, 7}}}, {44, {{65524, 65524}}}}));
    EXPECT_EQ(read.encode(), "41:1-3,7;44:65524");
    // The five dropped pieces are x, the backward 9-2, oops without a colon, the negative -4, and
    // :3 without a chapter. A bad piece does not take its neighbours with it: 5 and 12 survive
    // next to one.
    auto damaged = ReadSceneRanges::decode("41:1-3,x,9-2,5;oops;44:-4,12;:3;45:1-999999999");
    EXPECT_EQ(damaged.ranges.chapters(),
              (std::map<int, Ranges> {{41, {{1, 3}, {5, 5}}}, {44, {{12, 12}}}, {45, {{1, 999999999}}}}));
    EXPECT_EQ(damaged.dropped, 5u);
    EXPECT_EQ(damaged.firstDropped, "x");
    // Out of order, overlapping and touching pieces (a run an older build wrote in
    // several) become one range each.
    EXPECT_EQ(decoded("41:100002-200002,1-100001,7;41:50-60"), (std::map<int, Ranges> {{41, {{1, 200002}}}}));
}

// A value planted in the store (or brought by a cloud copy) costs what its ranges
// cost, never what the ids it names would: each of these reads at once into a few
// ranges, or none.
TEST(ReadScenes, HostileValuesReadWithinBounds)
{
    auto known = [](int chapterId) { return chapterId == 41 || chapterId == 44; };
    // A range that reaches past the highest id is dropped whole, not cut to fit. The highest id is
    // one below the largest 32-bit int, so adding one to the end of a range cannot overflow.
    EXPECT_TRUE(decoded("41:2147483600-2147483647", known).empty()) << "past the highest id";
    EXPECT_EQ(decoded("41:2147483600-2147483646", known), (std::map<int, Ranges> {{41, {{2147483600, 2147483646}}}}));
    std::string wide = "41:";
    // Piece 0 is 1-100000 and piece 1 is 200001-300000. The gaps keep them from joining, so thirty
    // million ids have to come out as just 300 ranges.
    for (int i = 0; i < 300; ++i)
        wide += (i ? "," : "") + std::to_string(i * 200000 + 1) + "-" + std::to_string(i * 200000 + 100000);
    EXPECT_EQ(ReadSceneRanges::decode(wide, known).ranges.rangeCount(), 300u);
    auto stranger = ReadSceneRanges::decode("44:5;999:1-3;0:4;-2:1", known);
    EXPECT_EQ(stranger.ranges.chapters(), (std::map<int, Ranges> {{44, {{5, 5}}}}));
    // Counts pieces, not ids: 999:1-3 is one of the three, beside 0:4 and -2:1.
    EXPECT_EQ(stranger.dropped, 3u);

    std::string many = "44:";
    // Gives the odd ids 1, 3, 5 and so on. No two of them touch, so each takes a range of its own
    // and the list runs ten past the limit.
    for (std::size_t i = 0; i < ReadSceneRanges::kMostRanges + 10; ++i)
        many += (i ? "," : "") + std::to_string(2 * i + 1);
    auto capped = ReadSceneRanges::decode(many, known);
    EXPECT_EQ(capped.ranges.rangeCount(), ReadSceneRanges::kMostRanges);
    EXPECT_EQ(capped.dropped, 10u);
    // A full set still takes a scene that extends a range, never one that starts another.
    EXPECT_FALSE(capped.ranges.insert(44, 2 * int(ReadSceneRanges::kMostRanges) + 10));
    EXPECT_FALSE(capped.ranges.insert(41, 1));
    // The last range kept is the single id 2 * kMostRanges - 1, so this id touches it and extends
    // it without adding a range. The two refused above would each have needed a new one.
    EXPECT_TRUE(capped.ranges.insert(44, 2 * int(ReadSceneRanges::kMostRanges)));
    EXPECT_EQ(capped.ranges.rangeCount(), ReadSceneRanges::kMostRanges);
}

TEST(ReadScenes, InsertJoinsNeighboursAndKeepsOrder)
{
    ReadSceneRanges read;
    // The order makes each kind of join happen: 4 links 3 and 5, 8 links 7 and 9, and 6 finally
    // links 3-5 with 7-9. The 1 stays apart until 2 is added.
    for (int id : {5, 3, 9, 4, 1, 7, 8, 6})
        EXPECT_TRUE(read.insert(41, id)) << id;
    // False means that nothing changed, either because the id is already covered or, as with 0,
    // because it is not a valid scene id.
    EXPECT_FALSE(read.insert(41, 6));
    EXPECT_FALSE(read.insert(41, 0));
    EXPECT_EQ(read.chapters().at(41), (Ranges {{1, 1}, {3, 9}}));
    EXPECT_EQ(read.rangeCount(), 2u);
    EXPECT_TRUE(read.insert(41, 2));
    EXPECT_EQ(read.encode(), "41:1-9");
    EXPECT_EQ(read.rangeCount(), 1u);
    EXPECT_TRUE(read.contains(41, 1) && read.contains(41, 9));
    EXPECT_FALSE(read.contains(41, 10) || read.contains(44, 1));
}

TEST(ReadScenes, ShownScenesAreStoredAndReadBackByTheNextVisit)
{
    PlayWorld w(fourScenes());
    w.startAt(44, 312, 65524);
    // The flag tells whether the scene had been read before this showing. The present showing is
    // marked too, as the stored range below includes it, but that does not turn the flag on.
    EXPECT_FALSE(w.play().reading.sceneWasRead);
    w.advance();
    w.world->script("load Main_Menu");
    EXPECT_EQ(engine::Prefs::getString("ReadScenes"), "44:65524-65525") << "written when the screen ends";
    w.startAt(44, 312, 65524);
    EXPECT_TRUE(w.play().reading.sceneWasRead);
}

TEST(ReadScenes, MarksAreWrittenInBatchesAndWhenTheChapterChanges)
{
    PlayWorld w(fourScenes());
    engine::Prefs::setString("ReadScenes", "41:3;50:7");
    // A set of ranges kept beside the store, given the same marks, so that every expected string
    // comes from the encoder and not from text written by hand.
    ReadSceneRanges expected = ReadSceneRanges::decode("41:3;50:7").ranges;
    {
        ReadScenes read;
        // Ends one mark short of a full batch, so the store must still hold the old value; the
        // next mark fills the batch and writes it.
        for (int id = 1; id < ReadScenes::kMarksPerWrite; ++id) {
            EXPECT_TRUE(read.markRead(44, id));
            expected.insert(44, id);
        }
        EXPECT_EQ(engine::Prefs::getString("ReadScenes"), "41:3;50:7") << "a batch not full yet";
        EXPECT_TRUE(read.markRead(44, ReadScenes::kMarksPerWrite));
        expected.insert(44, ReadScenes::kMarksPerWrite);
        EXPECT_EQ(engine::Prefs::getString("ReadScenes"), expected.encode());

        // Back and forth between chapters before, between and after the stored ones: a
        // mark in another chapter writes the last one's first.
        const std::pair<int, int> marks[] = {{44, 100}, {41, 4}, {60, 9}, {44, 101}, {30, 1}, {50, 8}, {30, 2}};
        ReadSceneRanges written = expected;
        for (auto [chapterId, sceneId] : marks) {
            // Taken before the new mark is added, because the store lags by exactly that mark.
            // After {41, 4} it holds 44:100 but not yet 41:4, which is written when {60, 9}
            // changes the chapter again.
            written = expected;
            EXPECT_TRUE(read.markRead(chapterId, sceneId));
            expected.insert(chapterId, sceneId);
            EXPECT_EQ(engine::Prefs::getString("ReadScenes"), written.encode()) << chapterId << ":" << sceneId;
        }
        // The scene is already covered, so the call reports false and adds nothing; the flush then
        // writes the one mark still waiting, 30:2.
        EXPECT_FALSE(read.markRead(44, 2));
        read.flush();
        EXPECT_EQ(engine::Prefs::getString("ReadScenes"), expected.encode());
        // Left unwritten on purpose: no batch is full and no flush follows, so it reaches the
        // store only when `read` is destroyed at the end of the block.
        EXPECT_TRUE(read.markRead(44, 500));
        expected.insert(44, 500);
    }
    EXPECT_EQ(engine::Prefs::getString("ReadScenes"), expected.encode()) << "the rest written at the end";
}

TEST(ReadScenes, ADamagedValueNeitherStopsContinueNorStays)
{
    PlayWorld w(fourScenes());
    engine::Prefs::setString("ReadScenes", "41:2147483600-2147483647;44:65524;999999:1-2000000000;44:x");
    w.startAt(44, 312, 65524);
    EXPECT_TRUE(w.play().reading.sceneWasRead);
    // The three parts are the range past the highest id, the chapter that is not known, and 44:x.
    // The sound part 44:65524 between them is kept, which is why the scene counts as read above.
    EXPECT_TRUE(w.world->log().containsPrefix("ReadScenes: left out 3 damaged or out-of-bounds parts"));
    w.advance();
    w.world->script("load Main_Menu");
    // Leaving the screen writes the set back from its ranges, so the damaged parts vanish from the
    // store at the first write.
    EXPECT_EQ(engine::Prefs::getString("ReadScenes"), "44:65524-65525");
}

TEST(ReadScenes, EachNewSetIsWhatTheStoreHoldsEvenAfterOthersChangedIt)
{
    PlayWorld w(fourScenes());
    engine::Prefs::setString("ReadScenes", "44:65524");
    {
        ReadScenes read;
        EXPECT_TRUE(read.markRead(44, 65525));
    }
    {
        ReadScenes read;
        EXPECT_TRUE(read.isRead(44, 65525)) << "the last set's mark, still in the store";
    }
    for (const char* stored : {"41:3", "", "44:65526;44:oops"}) {
        engine::Prefs::setString("ReadScenes", stored);
        // Built after the store was changed. A set that took its marks from an earlier one, and
        // not from the store, would still report 65524 or 65525 as read and fail here.
        ReadScenes read;
        EXPECT_FALSE(read.isRead(44, 65524)) << stored;
        EXPECT_FALSE(read.isRead(44, 65525)) << stored;
        EXPECT_EQ(read.isRead(41, 3), std::string(stored) == "41:3") << stored;
        EXPECT_EQ(read.isRead(44, 65526), std::string(stored).starts_with("44")) << stored;
    }
}

struct SkipCase {
    bool skipUnreadTurnedOff;
    // The scene on screen in the end. 65527 is the last one, so nothing stopped the skip; 65526 is
    // the first unread one, which is shown and then held.
    int stopsAt;
};

class SkipOverRead : public ::testing::TestWithParam<SkipCase> {};

// Scenes 1 and 2 read before; fast forward from 1. It passes unread text by default, as
// fast forward always did; with "Skip unread text" turned off it stops at the first one.
TEST_P(SkipOverRead, FastForwardPassesUnreadTextUnlessTurnedOff)
{
    PlayWorld w(fourScenes());
    // Stored ahead of startAt, so the screen begins with these marks.
    engine::Prefs::setString("ReadScenes", "44:65524-65525");
    w.startAt(44, 312, 65524);
    if (GetParam().skipUnreadTurnedOff) {
        ASSERT_TRUE(w.world->click("ClickMenu"));
        ASSERT_TRUE(w.world->click("ClickSettings"));
        EXPECT_TRUE(w.play().reading.SkipUnreadToggle->isOn()) << "on until turned off";
        w.world->script("toggle SkipUnreadToggle off");
        EXPECT_EQ(w.prefInt("SkipUnread"), 0);
        ASSERT_TRUE(w.world->click("ClickCloseMenuSettings"));
    }
    w.finishLine();
    ASSERT_TRUE(w.world->click("clickFastForwardStep1"));
    // A step takes the pause (0.5 s) and the typing of a short line: 2 s pass three.
    w.world->seconds(2);
    EXPECT_EQ(w.sceneId(), GetParam().stopsAt);
    if (GetParam().skipUnreadTurnedOff) {
        // Stopping at unread text puts the speed back to normal and says why on screen, so the
        // reader does not take it for a stuck skip.
        EXPECT_EQ(w.play().fastForwardSpeed, 1);
        EXPECT_TRUE(w.play().reading.skipCaption->object().activeSelf());
        EXPECT_EQ(w.play().reading.skipCaption->text, "Skip stopped at unread text");
    }
}

INSTANTIATE_TEST_SUITE_P(Toggle, SkipOverRead, ::testing::Values(SkipCase {false, 65527}, SkipCase {true, 65526}));

TEST(CtrlSkip, HeldPassesReadLinesAndStopsAtUnreadOnes)
{
    PlayWorld w(fourScenes());
    // Leaves just the last scene unread. The first second is enough for three steps, and the
    // second one shows that the held key does not repeat its push there.
    engine::Prefs::setString("ReadScenes", "44:65524-65526");
    w.startAt(44, 312, 65524);
    w.world->script("key down RightControl");
    w.world->seconds(1);
    EXPECT_EQ(w.sceneId(), 65527);
    w.world->seconds(1);
    EXPECT_EQ(w.sceneId(), 65527); // unread: held Ctrl waits
    w.world->script("key up RightControl");
}

// --- rollback --------------------------------------------------------------------------

FScene staged(int id, const char* text, int background, int left, int music)
{
    // An id of 0 is still written as an element, and the fields treat it differently: background
    // and music keep what is there, while a left portrait of 0 hides the one on stage.
    return {id,
            text,
            {{"backgroundImageID", std::to_string(background)},
             {"stageLeftPosImageID", std::to_string(left)},
             {"bckgrdMusicSoundID", std::to_string(music)}}};
}

TEST(Rollback, StepsBackThroughBackgroundPortraitAndMusicAndForwardAgain)
{
    // The third scene names no background or music: what the second left stays.
    PlayWorld w({{44,
                  {{312,
                    {staged(65524, "First line.", 11, 21, 1), staged(65525, "Second line.", 12, 0, 2),
                     staged(65526, "Third line.", 0, 22, 0)}}}}});
    w.startAt(44, 312, 65524);
    w.advance();
    w.advance();
    w.finishLine();
    Game_PlayController& c = w.play();
    // The third scene names background 0, so 12 here proves that it took over the second scene's
    // picture before any stepping back starts.
    ASSERT_EQ(c.previousBackgroundId, 12);
    struct Shown {
        int scene, background, left, music;
        const char* text;
    };
    auto expectShown = [&](const Shown& s) {
        EXPECT_EQ(w.sceneId(), s.scene);
        EXPECT_EQ(c.previousBackgroundId, s.background);
        EXPECT_EQ(c.actorLeft.object->activeSelf(), s.left != 0);
        EXPECT_EQ(c.actorLeft.previousId, s.left);
        EXPECT_EQ(c.music.trackPlaying, s.music);
        EXPECT_EQ(c.sDialogSayTextFull, s.text);
        // A line reached by stepping is shown whole at once, with no typing, and so needs no
        // finishLine before this check.
        EXPECT_TRUE(c.bDialogIsFinished);
        // The saved position follows the steps, so leaving now would resume at the line on screen
        // and not at the furthest one read.
        EXPECT_EQ(w.prefInt("SavedSceneId"), s.scene);
    };
    w.world->keyPress(Key::PageUp);
    expectShown({65525, 12, 0, 2, "Second line."});
    // The depth is the number of lines stepped back over: 0 on the newest line, 1 here, and 2 on
    // the first of three.
    EXPECT_EQ(c.rollback.depth(), 1);
    w.world->keyPress(Key::Left);
    expectShown({65524, 11, 21, 1, "First line."});
    w.world->keyPress(Key::Left); // nothing before the first line
    EXPECT_EQ(c.rollback.depth(), 2);
    // A raw wheel report is only queued as input, so frames are run for the screen to act on it. A
    // notch of -1 steps forward, as PageDown does.
    w.world->engine().input().reportPointer({engine::PointerEvent::Type::Wheel, {640, 360}, -1});
    w.world->frames(2);
    expectShown({65525, 12, 0, 2, "Second line."});
    w.world->keyPress(Key::PageDown);
    // Background 12 and music 2 come back although this scene names 0 for both, so the step
    // restores what was showing with the line, not the scene's own ids.
    expectShown({65526, 12, 22, 2, "Third line."});
    EXPECT_EQ(c.rollback.depth(), 0);
    // The log was written once per line, not again when lines were shown again.
    EXPECT_EQ(c.dialogHistory.size(), 3u);
}

TEST(Rollback, TapAfterSteppingBackShowsTheNextLineNotANewScene)
{
    PlayWorld w(fourScenes());
    w.startAt(44, 312, 65524);
    w.advance();
    w.finishLine();
    w.world->keyPress(Key::PageUp);
    EXPECT_EQ(w.sceneId(), 65524);
    w.tap();
    EXPECT_EQ(w.sceneId(), 65525);
    // The tap used up the one line stepped back over, so the reader is on the newest line again
    // and the advance that follows opens a scene not shown before.
    EXPECT_EQ(w.play().rollback.depth(), 0);
    w.advance();
    EXPECT_EQ(w.sceneId(), 65526);
}

// Auto and Skip pressed on a line stepped back to read on through the lines stepped
// back over and on into new ones.
TEST(Rollback, AutoAndSkipReadOnFromALineSteppedBackTo)
{
    for (const char* control : {"clickAutoForward", "clickFastForwardStep1"}) {
        SCOPED_TRACE(control);
        PlayWorld w(fourScenes());
        w.startAt(44, 312, 65524);
        w.advance();
        w.advance();
        w.finishLine();
        w.world->keyPress(Key::PageUp);
        w.world->keyPress(Key::PageUp);
        ASSERT_EQ(w.sceneId(), 65524);
        // Two lines lie ahead that were already shown, so each control has to pass both before it
        // reaches "Four.", the one new line.
        ASSERT_EQ(w.play().rollback.depth(), 2);
        ASSERT_TRUE(w.world->click(control));
        w.world->seconds(12);
        EXPECT_EQ(w.play().rollback.depth(), 0);
        // The lines stepped over are not read out again; the new one is, once, and
        // the reading went on to the chapter's end.
        for (const char* line : {R"("text":"Two.")", R"("text":"Three.")", R"("text":"Four.")"})
            EXPECT_EQ(count(w.world->events(), line), 1) << line;
        EXPECT_TRUE(w.play().gameHasEnded);
    }
}

// The choice after "Ask." gives 3 points and a gallery picture, or 5 points.
std::vector<FChapter> choiceStory()
{
    // Both options leave from "Ask.": the first leads to series 313 for 3 points, the second to
    // 314 for 5. The unequal awards let a total reveal which choices were counted, as 8 would mean
    // both.
    return {{44,
             {{312, {{65524, "Before."}, {65525, "Ask."}}, 0, 0, {{1, "Left", 313, 44, 3}, {2, "Right", 314, 44, 5}}},
              {313, {{65530, "Left road.", {{"backgroundImageID", "1804"}}}, {65531, "Left end."}}},
              {314, {{65540, "Right road."}}}}}};
}

TEST(Rollback, ChoosingAgainReplacesThePointsAndKeepsUnlocks)
{
    PlayWorld w(choiceStory());
    w.startAt(44, 312, 65524);
    w.advance();
    w.advance();
    ASSERT_TRUE(w.play().GameOptionsPanel->activeSelf());
    w.world->keyPress(Key::Digit1);
    ASSERT_EQ(w.sceneId(), 65530);
    EXPECT_EQ(w.play().gameStateTriggers->gamePointManager.totalPoints(), 3);
    EXPECT_EQ(w.prefInt("SoreiRow1Col1"), 1);
    w.advance();
    ASSERT_EQ(w.sceneId(), 65531);

    // Back over the chosen road to the choice, which is offered again.
    w.world->keyPress(Key::PageUp);
    w.world->keyPress(Key::PageUp);
    EXPECT_EQ(w.sceneId(), 65525);
    EXPECT_TRUE(w.play().GameOptionsPanel->activeSelf());
    ASSERT_TRUE(w.world->click("Option2"));
    EXPECT_EQ(w.sceneId(), 65540);
    // The total is 5 and not 8, because stepping back over the first choice took its 3 points away
    // before the second was made.
    EXPECT_EQ(w.play().gameStateTriggers->gamePointManager.totalPoints(), 5);
    EXPECT_EQ(GamePointManager().totalPoints(), 5); // as stored
    // The gallery entry stays although its road was left: points follow the line on screen,
    // unlocks do not.
    EXPECT_EQ(w.prefInt("SoreiRow1Col1"), 1);
    // The abandoned road is gone from the lines to step through.
    w.world->keyPress(Key::PageUp);
    // A single step leads from the new road to the choice, so neither 65530 nor 65531 is left in
    // between.
    EXPECT_EQ(w.sceneId(), 65525);
    w.world->keyPress(Key::PageDown);
    EXPECT_EQ(w.sceneId(), 65540);
}

// Stepped back over a choice and left there, the choice's points are taken back with
// it: resumed, the same choice made again counts once. Stepping forward over it again
// gives them back.
TEST(Rollback, PointsOfAChoiceSteppedBackOverAreTakenBackAlsoAcrossLeavingAndResuming)
{
    PlayWorld w(choiceStory());
    w.startAt(44, 312, 65524);
    w.advance();
    w.advance();
    w.world->keyPress(Key::Digit1);
    ASSERT_EQ(w.sceneId(), 65530);
    w.finishLine();
    EXPECT_EQ(GamePointManager().totalPoints(), 3);

    // Back to the line before the choice, forward over it, and back again.
    for (int i = 0; i < 3; ++i)
        w.world->keyPress(Key::PageUp);
    // Two presses get here from 65530, and the third finds no earlier line and changes nothing.
    ASSERT_EQ(w.sceneId(), 65524);
    EXPECT_EQ(GamePointManager().totalPoints(), 0) << "the stored points follow the line on screen";
    w.world->keyPress(Key::PageDown);
    w.world->keyPress(Key::PageDown);
    ASSERT_EQ(w.sceneId(), 65530);
    EXPECT_EQ(GamePointManager().totalPoints(), 3);
    for (int i = 0; i < 2; ++i)
        w.world->keyPress(Key::PageUp);
    ASSERT_EQ(w.sceneId(), 65524);

    // Leave play there, resume, and choose the same again.
    ASSERT_TRUE(w.world->start("Main_Menu"));
    w.world->frames(1);
    // Uses start and not startAt, so the position comes from what the steps back saved and is not
    // set by the test.
    w.start();
    ASSERT_EQ(w.sceneId(), 65524);
    w.advance();
    w.advance();
    w.world->keyPress(Key::Digit1);
    ASSERT_EQ(w.sceneId(), 65530);
    // Had the 3 points stayed in the store when the reader left before the choice, making it again
    // would have given 6.
    EXPECT_EQ(GamePointManager().totalPoints(), 3);
    EXPECT_EQ(w.play().gameStateTriggers->gamePointManager.totalPoints(), 3);
}

TEST(Rollback, StaysWithinTheChapterBeingRead)
{
    PlayWorld w({{44, {{312, {{65524, "Here."}}, 0, 0, {{1, "On", 301, 43}}}}},
                 {43, {{301, {{65514, "There."}, {65515, "Further."}}}}}});
    w.startAt(44, 312, 65524);
    w.advance();
    w.world->keyPress(Key::Digit1);
    ASSERT_EQ(w.sceneId(), 65514);
    w.world->keyPress(Key::PageUp);
    EXPECT_EQ(w.sceneId(), 65514);
    // Entering chapter 43 begins a new list of lines, so the step back finds nothing and the
    // reader stays on its first scene.
    EXPECT_EQ(w.play().rollback.depth(), 0);
    // Adds a line within the new chapter, so the next step back has one to use; that shows
    // stepping works here and stops at the chapter's edge.
    w.advance();
    w.world->keyPress(Key::PageUp);
    EXPECT_EQ(w.sceneId(), 65514);
    EXPECT_EQ(w.prefInt("SavedChapterId"), 43);
}

TEST(Rollback, AtTheChapterEndStepsBackAndForwardBeforeLeaving)
{
    PlayWorld w(fourScenes());
    w.startAt(44, 312, 65526);
    w.advance();
    w.advance();
    ASSERT_TRUE(w.play().gameHasEnded);
    w.world->keyPress(Key::PageUp);
    // The end of the chapter is not a step of its own: one press goes from the last line, 65527,
    // to the line before it.
    EXPECT_EQ(w.sceneId(), 65526);
    w.tap();
    EXPECT_EQ(w.sceneId(), 65527);
    // The tap only returned to the last line. Leaving takes another one, so the reader cannot skip
    // past that line by accident.
    EXPECT_EQ(w.world->scene(), "Game_Play");
    w.tap();
    w.world->frames(1);
    EXPECT_EQ(w.world->scene(), "Game_Play_Ending");
}

TEST(Rollback, TheLogRowsRollBackToTheirLine)
{
    PlayWorld w(fourScenes());
    w.startAt(44, 312, 65524);
    w.advance();
    w.advance();
    w.finishLine();
    ASSERT_TRUE(w.world->click("ClickMenu"));
    ASSERT_TRUE(w.world->click("ClickLog"));
    ASSERT_TRUE(w.world->click("LogEntry1"));
    EXPECT_EQ(w.sceneId(), 65524);
    // Entry 1 is the oldest line, so picking it steps back over two lines at once, and the log
    // closes to show the result.
    EXPECT_EQ(w.play().rollback.depth(), 2);
    EXPECT_FALSE(w.play().MenuLog->activeSelf());
}

// --- keys ------------------------------------------------------------------------------

TEST(ReaderKeys, ReturnReadsOnAndDigitsPickOptionsTopFirst)
{
    for (int pick : {1, 2}) {
        SCOPED_TRACE(pick);
        PlayWorld w(choiceStory());
        w.startAt(44, 312, 65524);
        w.finishLine();
        w.world->keyPress(Key::Return);
        EXPECT_EQ(w.sceneId(), 65525);
        w.finishLine();
        // The options do not open by themselves when "Ask." is out; this second press of Return
        // brings up the panel.
        w.world->keyPress(Key::Return);
        ASSERT_TRUE(w.play().GameOptionsPanel->activeSelf());
        w.world->keyPress(Key::Digit3); // no third option
        EXPECT_TRUE(w.play().GameOptionsPanel->activeSelf());
        w.world->keyPress(pick == 1 ? Key::Digit1 : Key::Digit2);
        EXPECT_EQ(w.sceneId(), pick == 1 ? 65530 : 65540);
    }
}

TEST(ReaderKeys, PadButtonsReadStepBackOpenTheMenuAndToggleAuto)
{
    PlayWorld w(fourScenes());
    w.startAt(44, 312, 65524);
    w.finishLine();
    w.world->keyPress(Key::PadA);
    EXPECT_EQ(w.sceneId(), 65525);
    w.world->keyPress(Key::PadLeftShoulder);
    EXPECT_EQ(w.sceneId(), 65524);
    w.world->keyPress(Key::PadRightShoulder);
    EXPECT_EQ(w.sceneId(), 65525);
    w.world->keyPress(Key::PadX);
    EXPECT_TRUE(w.play().reading.autoForward);
    w.world->keyPress(Key::PadStart);
    EXPECT_TRUE(w.play().MenuOptions->activeSelf());
    // Opening the menu also ends auto forward, so the story does not run on beneath the panel.
    EXPECT_FALSE(w.play().reading.autoForward);
    w.world->keyPress(Key::PadB);
    EXPECT_FALSE(w.play().MenuOptions->activeSelf());
}

TEST(ReaderKeys, AChoiceIsMadeWithTheDpadAndAOrTheArrowsAndReturn)
{
    for (bool pad : {true, false}) {
        SCOPED_TRACE(pad ? "pad" : "keyboard");
        PlayWorld w(choiceStory());
        w.startAt(44, 312, 65525);
        w.finishLine();
        w.world->keyPress(pad ? Key::PadA : Key::Return);
        ASSERT_TRUE(w.play().GameOptionsPanel->activeSelf());
        w.world->frames(1); // the arrows move the focus from the frame after the panel opened
        // The focus starts on the first option, then moves to the second.
        for (int i = 0; i < 2; ++i)
            w.world->keyPress(pad ? Key::PadDown : Key::Right);
        ASSERT_NE(w.world->engine().ui().keyFocus(), nullptr);
        EXPECT_EQ(w.world->engine().ui().keyFocus()->object().name(), "Option2");
        EXPECT_EQ(w.sceneId(), 65525); // Right moved the focus, not the story
        w.world->keyPress(pad ? Key::PadA : Key::Return);
        EXPECT_EQ(w.sceneId(), 65540);
    }
}

TEST(ReaderKeys, AWholeChapterReadByKeyboardOnlyAndByPadOnly)
{
    struct Way {
        const char* what;
        Key readOn, nextControl, press;
    };
    for (const Way& way :
         {Way {"keyboard", Key::Return, Key::Down, Key::Return}, Way {"pad", Key::PadA, Key::PadDown, Key::PadA}}) {
        SCOPED_TRACE(way.what);
        PlayWorld w(choiceStory());
        w.startAt(44, 312, 65524);
        std::vector<int> seen;
        // The limit of 40 turns a chapter that gets stuck into a failed comparison instead of an
        // endless loop.
        for (int step = 0; step < 40 && w.world->scene() == "Game_Play"; ++step) {
            Game_PlayController& c = w.play();
            if (c.GameOptionsPanel->activeSelf()) {
                w.world->frames(1);
                w.world->keyPress(way.nextControl); // onto the first option
                w.world->keyPress(way.press);
                continue;
            }
            // A line can take more than one press, one to finish the typing and one to move on, so
            // an id is noted only when it differs from the last.
            if (seen.empty() || seen.back() != w.sceneId())
                seen.push_back(w.sceneId());
            w.world->keyPress(way.readOn);
        }
        w.world->frames(1);
        // The road is that of the first option. The closing 0 is the scene id found after the last
        // line, while the play screen is still up and waits for the press that leaves it.
        EXPECT_EQ(seen, (std::vector<int> {65524, 65525, 65530, 65531, 0}));
        EXPECT_EQ(w.world->scene(), "Game_Play_Ending");
    }
}

TEST(ReaderKeys, InspectShowsAutoRollbackDepthAndRead)
{
    PlayWorld w(fourScenes());
    w.startAt(44, 312, 65524);
    w.advance();
    w.finishLine();
    w.world->script("key press PageUp");
    w.world->script("frames 2");
    w.world->script("inspect Game_PlayController");
    const std::string events = w.world->events();
    // One string holds the three fields side by side, so their order in the output is checked as
    // well. The line stepped back to counts as read, and the newest line, further down, does not.
    EXPECT_NE(events.find("\"auto\":false,\"rollbackDepth\":1,\"read\":true"), std::string::npos) << events;
    w.world->script("key press PageDown");
    w.world->script("click clickAutoForward");
    w.world->script("inspect Game_PlayController");
    EXPECT_NE(w.world->events().find("\"auto\":true,\"rollbackDepth\":0,\"read\":false"), std::string::npos);
}

// --- self-voicing ----------------------------------------------------------------------

TEST(SelfVoicing, EachNewLineIsSpokenWhileOn)
{
    PlayWorld w({{44, {{312, {{65524, "One.", {{"actorDisplayName", "Mio"}}}, {65525, "Two."}, {65526, "Three."}}}}}});
    w.startAt(44, 312, 65524);
    // "One." is already on screen when the voice is switched on, so it is not spoken; the next V
    // switches it off again before "Three." appears.
    w.world->keyPress(Key::V);
    w.advance();
    w.world->keyPress(Key::V);
    w.advance();
    const std::string events = w.world->events();
    // Switching on says so; then only the line shown while on is read.
    EXPECT_EQ(count(events, "\"event\":\"speech\""), 2) << events;
    EXPECT_NE(events.find(R"({"event":"speech","text":"Reading aloud"})"), std::string::npos);
    EXPECT_NE(events.find(R"({"event":"speech","text":"Two."})"), std::string::npos);
    EXPECT_EQ(w.prefInt("SelfVoicing"), 0);
}

// --- mends -----------------------------------------------------------------------------

TEST(ReaderMends, FastForwardIgnoresPressesOverAnOpenPanel)
{
    PlayWorld w(fourScenes());
    w.startAt(44, 312, 65524);
    w.finishLine();
    ASSERT_TRUE(w.world->click("ClickMenu"));
    // The click itself succeeds, since the button is still there to be pressed. It is the
    // controller that disregards it, as the unchanged speed shows.
    ASSERT_TRUE(w.world->click("clickFastForwardStep1"));
    EXPECT_EQ(w.play().fastForwardSpeed, 1);
    ASSERT_TRUE(w.world->click("ClickMenu"));
    // Twice the 0.5 s pause, so a step that the ignored press had left waiting would show up here.
    w.world->seconds(1);
    EXPECT_EQ(w.sceneId(), 65524);
}

TEST(ReaderMends, BackgroundZeroKeepsThePictureOnScreen)
{
    PlayWorld w({{44, {{312, {staged(65524, "Lit.", 11, 0, 0), staged(65525, "Still lit.", 0, 0, 0)}}}}});
    w.startAt(44, 312, 65524);
    w.advance();
    EXPECT_EQ(w.sceneId(), 65525);
    // The id stays at 11 and does not become 0, so later lines and steps back still know which
    // picture is showing.
    EXPECT_EQ(w.play().previousBackgroundId, 11);
}

} // namespace
} // namespace novel::testing
