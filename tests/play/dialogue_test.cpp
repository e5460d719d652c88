// The line of dialogue: typewriter timing, UTF-16 counting, name filling and speech
// quotes, the log and its limit, "[NoDialogue]".
#include "core/utf16_text.h"
#include "engine/render/sdl/draw_list_builder.h"
#include "engine/render/text_layout.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "play/play_fixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace novel::testing {
namespace {

// Plain ASCII, so its 60 characters are also 60 UTF-16 units.
const std::string kSixty(60, 'x');

struct TypewriterCase {
    int speedFactor;      // fast forward 1 or 3
    // The last frame on which the line must still be printing. At factor 1, 16 frames make exactly
    // 2 s, or 60 characters, and the line is not yet done: the time has to be passed, not just
    // reached. At factor 3, 5 frames make 0.625 s at 90 a second, about 56 characters.
    int framesUnfinished; // at 1/8 s a frame
};

class TypewriterTiming : public ::testing::TestWithParam<TypewriterCase> {};

// At 30 characters per second a 60-character line is finished on the first frame past
// 2 s (frame 17 at 1/8 s); at 90 (fast forward 3) on the first past 2/3 s (frame 6).
TEST_P(TypewriterTiming, FinishesOnTheFirstFramePastItsLength)
{
    WorldOptions options;
    options.dt = 0.125;
    PlayWorld w({{43, {{301, {{65514, kSixty}}}}}}, options);
    w.startAt(43, 301, 65514);
    Game_PlayController& c = w.play();
    c.dialogSpeed = 30;
    c.fastForwardSpeed = GetParam().speedFactor;
    c.dialogue.setDialog(); // the line again, from zero
    for (int frame = 1; frame <= GetParam().framesUnfinished; ++frame) {
        w.world->frames(1);
        ASSERT_FALSE(c.bDialogIsFinished) << "frame " << frame;
    }
    w.world->frames(1);
    EXPECT_TRUE(c.bDialogIsFinished);
    EXPECT_EQ(c.dialogSay->text, kSixty);
}

INSTANTIATE_TEST_SUITE_P(Speeds, TypewriterTiming, ::testing::Values(TypewriterCase {1, 16}, TypewriterCase {3, 5}));

TEST(Typewriter, LabelShowsThePartComputedOneFrameEarlier)
{
    WorldOptions options;
    options.dt = 0.1;
    PlayWorld w({{43, {{301, {{65514, "abcdefghij"}}}}}}, options);
    w.startAt(43, 301, 65514);
    Game_PlayController& c = w.play();
    c.dialogSpeed = 10;
    c.dialogue.setDialog();
    w.world->frames(1); // one character computed, none shown
    EXPECT_EQ(c.sDialogSayText, "a");
    EXPECT_EQ(c.dialogSay->text, "");
    w.world->frames(1);
    EXPECT_EQ(c.dialogSay->text, "a");
}

// What the dialogue box draws, one text per drawn line.
std::vector<engine::DrawCommand> drawnLines(TestWorld& world, const engine::Label& say)
{
    std::vector<engine::DrawCommand> out;
    auto* rt = say.getComponent<engine::RectTransform>();
    // Draw commands are in pixels and the label's box in canvas units, so the box is scaled before
    // the two are compared.
    float scale = rt->canvas()->scaleFactor();
    engine::Rect box = rt->worldRect();
    // Text is picked by its vertical position alone, with a pixel of slack at the top for
    // rounding. Other text drawn at the same height would be taken in as well.
    for (auto& c : engine::buildDrawList(world.engine()).commands)
        if (c.kind == engine::DrawCommand::Kind::Text && c.rect.y >= box.y * scale - 1 &&
            c.rect.y < (box.y + box.height) * scale)
            out.push_back(c);
    return out;
}

TEST(Typewriter, WordsStayWhereTheWholeLinePutsThem)
{
    // Long words late in each line: laid out alone, a half-printed word would still fit
    // the line it starts on, and jump to the next when it grows.
    std::string line;
    while (line.size() < 300)
        line += "lanterns swaying above the unforgettable harbourside ";
    PlayWorld w({{43, {{301, {{65514, line}}}}}});
    w.startAt(43, 301, 65514);
    Game_PlayController& c = w.play();
    c.bAutoCompleteDialog = true;
    w.world->frames(2);
    ASSERT_TRUE(c.bDialogIsFinished);
    auto whole = drawnLines(*w.world, *c.dialogSay);
    ASSERT_GE(whole.size(), 2u);
    c.dialogue.setDialog();
    int checked = 0;
    while (!c.bDialogIsFinished) {
        w.world->frames(1);
        auto part = drawnLines(*w.world, *c.dialogSay);
        ASSERT_LE(part.size(), whole.size());
        for (std::size_t i = 0; i < part.size(); ++i) {
            EXPECT_TRUE(whole[i].text.starts_with(part[i].text)) << "line " << i << ": \"" << part[i].text << "\"";
            EXPECT_FLOAT_EQ(part[i].rect.y, whole[i].rect.y);
        }
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

TEST(Typewriter, ALineTooLongForTheBoxPrintsSmallerAtOneSize)
{
    std::string line;
    while (line.size() < 404)
        line += "The lanterns sway above the harbour road. ";
    line.resize(404);
    PlayWorld w({{43, {{301, {{65514, line}}}}}});
    w.startAt(43, 301, 65514);
    Game_PlayController& c = w.play();
    c.ClickFontSize4();
    c.dialogue.setDialog();
    auto* rt = c.dialogSay->getComponent<engine::RectTransform>();
    int first = 0;
    while (!c.bDialogIsFinished) {
        w.world->frames(1);
        int size = c.dialogSay->shownFontSize();
        if (first == 0)
            first = size;
        ASSERT_EQ(size, first) << "the size changed while the line printed";
    }
    EXPECT_LT(first, c.dialogSay->fontSize);
    EXPECT_LE(c.dialogSay->preferredHeight(), rt->rect().height) << "the whole line fits the box";
}

// A line far longer than the box holds even at its smallest text size (a broken story
// file, within its size cap) is cut to the start that fits, with an ellipsis: shown,
// logged and spoken at once, not laid out whole.
TEST(Typewriter, ALineFarPastTheBoxShowsTheStartThatFits)
{
    std::string line;
    while (line.size() < (4u << 20))
        line += "The lanterns sway above the harbour road. ";
    PlayWorld w({{43, {{301, {{65514, line}, {65515, "Next."}}}}}});
    auto started = std::chrono::steady_clock::now();
    w.startAt(43, 301, 65514);
    w.world->frames(10);
    w.tap(); // the line is shown whole
    w.world->frames(2);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    Game_PlayController& c = w.play();
    const std::string& shown = c.dialogSay->text;
    ASSERT_TRUE(shown.ends_with("\u2026")) << shown.size();
    EXPECT_LT(shown.size(), 4096u);
    EXPECT_TRUE(line.starts_with(shown.substr(0, shown.size() - 3)));
    auto* rt = c.dialogSay->getComponent<engine::RectTransform>();
    EXPECT_LE(engine::TextMeasure::preferredHeight(shown, c.dialogSay->minFontSize, rt->rect().width),
              rt->rect().height);
    EXPECT_EQ(c.sDialogSayTextFull, shown);
    w.advance();
    EXPECT_EQ(w.sceneId(), 65515);
}

// With no character to wait for, the line already counts as finished when startAt returns.
TEST(Typewriter, EmptyLineFinishesOnItsFirstStep)
{
    PlayWorld w({{43, {{301, {{65514, ""}}}}}});
    w.startAt(43, 301, 65514);
    EXPECT_TRUE(w.play().bDialogIsFinished);
}

TEST(Typewriter, NeverShowsHalfASurrogatePair)
{
    // "a", a character outside the basic plane (two units), "b".
    const std::string text = "a\xF0\x9F\x8C\x8A"
                             "b";
    // One unit for "a", two for the pair and one for "b".
    EXPECT_EQ(utf16Length(text), 4);
    // Two units would end in the middle of the pair, so the cut falls back to "a"; three take the
    // pair whole. A count past the end, such as 9, gives the full text.
    const std::pair<int, std::string> prefixes[] = {{0, ""},   {1, "a"}, {2, "a"}, {3, "a\xF0\x9F\x8C\x8A"},
                                                    {4, text}, {9, text}};
    for (const auto& [units, expected] : prefixes)
        EXPECT_EQ(utf16Prefix(text, units), expected) << units;
    EXPECT_EQ(utf16Length("\xC3\xA9t\xC3\xA9"), 3); // two-byte characters count one
}

TEST(Dialogue, FillsThePlayerNameAndQuotesSpeech)
{
    // PlayerName is filled in only within the speaker's name, where it becomes the first name; in
    // the text the bracketed tags are replaced and a bare PlayerName stays. Speech gets quotation
    // marks and a thought does not.
    PlayWorld w(
        {{43,
          {{301,
            {{65514,
              "[MC_FirstName] [MC_LastName], PlayerName!",
              {{"actorDisplayName", "PlayerName"}, {"dialogType", "speech"}}},
             {65515, "Just thinking.", {{"actorDisplayName", "Old PlayerName"}, {"dialogType", "thought"}}}}}}}});
    w.startAt(43, 301, 65514);
    EXPECT_EQ(w.play().sDialogTitle, "Aki");
    EXPECT_EQ(w.play().sDialogSayTextFull, "\"Aki Mori, PlayerName!\"");
    // The event is written as JSON, so the quotation marks within the text are escaped.
    EXPECT_NE(w.world->events().find(R"({"event":"line","title":"Aki","text":"\"Aki Mori, PlayerName!\""})"),
              std::string::npos);
    w.advance();
    EXPECT_EQ(w.play().sDialogTitle, "Old Aki");
    EXPECT_EQ(w.play().sDialogSayTextFull, "Just thinking.");
    // An entry is the speaker, the text and an empty line, so the log can be made by joining
    // entries as they are.
    EXPECT_EQ(w.play().dialogHistory.front(), "Aki\n\"Aki Mori, PlayerName!\"\n\n");
}

TEST(Dialogue, LogKeepsTheNewestLinesUpToItsLimit)
{
    std::vector<FScene> scenes;
    for (int i = 1; i <= 5; ++i)
        scenes.push_back({65513 + i, "Line " + std::to_string(i), {{"actorDisplayName", "N"}}});
    PlayWorld w({{43, {{301, scenes}}}});
    w.startAt(43, 301, 65514);
    w.play().dialogueHistoryLimit = 3;
    for (int i = 0; i < 4; ++i)
        w.advance();
    ASSERT_EQ(w.play().dialogHistory.size(), 3u);
    w.play().ClickLog();
    EXPECT_EQ(w.play().dialogHistoryText->text, "N\nLine 3\n\nN\nLine 4\n\nN\nLine 5\n\n");
    // Opened at the newest line, at the bottom.
    EXPECT_FLOAT_EQ(w.play().dialogHistoryTextScroller->verticalNormalizedPosition(), 0.0f);
}

// The marker hides the box but the scene is still entered. The one log entry left is the line
// spoken before it.
TEST(Dialogue, NoDialogueHidesTheBoxAndLeavesTheLogAlone)
{
    PlayWorld w({{43, {{301, {{65514, "Spoken."}, {65515, "[NoDialogue]"}}}}}});
    w.startAt(43, 301, 65514);
    w.advance();
    EXPECT_EQ(w.sceneId(), 65515);
    EXPECT_FALSE(w.play().dialogContainer->activeSelf());
    EXPECT_EQ(w.play().dialogHistory.size(), 1u);
}

TEST(Dialogue, StoredSettingsApplyAtStart)
{
    PlayWorld w({{43, {{301, {{65514, "Styled."}}}}}});
    // Stored before startAt, since the screen reads these settings when it starts.
    engine::Prefs::setInt("FontSize", 44);
    engine::Prefs::setFloat("DialogAlpha", 0.75f);
    engine::Prefs::setFloat("DialogSpeed", 60);
    w.startAt(43, 301, 65514);
    EXPECT_EQ(w.play().dialogSay->fontSize, 44);
    EXPECT_EQ(w.play().dialogTitle->fontSize, 44);
    // DialogContainer, with a capital, carries the backdrop's colour; dialogContainer is the
    // object that is switched off for a scene without dialogue.
    EXPECT_FLOAT_EQ(w.play().DialogContainer->color.a, 0.75f);
    EXPECT_FLOAT_EQ(w.play().dialogSpeed, 60);
}

} // namespace
} // namespace novel::testing

namespace novel::testing {
namespace {

bool markShown(PlayWorld& w)
{
    engine::Object* holder = w.world->find("LineDoneMark", true);
    engine::Object* mark = holder ? holder->findChild("Mark") : nullptr;
    return mark && mark->activeInHierarchy();
}

// A finished line waiting for a tap shows a still marker at the box's end, as does the
// opening picture with no text; not while a line types, a fade runs, a choice or a panel
// is up.
TEST(LineDoneMark, ShowsWhenTheStoryWaitsForATapAndOnlyThen)
{
    PlayWorld w({{43,
                  {{301,
                    {{65514, "[NoDialogue]"},
                     {65515, "A line that takes a moment to type out."},
                     {65516, "Leaving.", {{"stageRightPosEffect", "Fade-In"}}},
                     {65517, "Ask."}},
                    0,
                    0,
                    {{1, "Left", 302}, {2, "Right", 302}}},
                   {302, {{65518, "After."}}}}}});
    w.startAt(43, 301, 65514);
    w.world->frames(2);
    EXPECT_TRUE(markShown(w)) << "the opening picture waits for a tap";
    w.tap();
    w.world->frames(1);
    EXPECT_FALSE(markShown(w)) << "typing";
    w.finishLine();
    w.world->frames(1);
    EXPECT_TRUE(markShown(w));
    // Idle, it stays as it is: nothing is redrawn for it.
    w.world->frames(1);
    w.world->engine().takeDirty();
    w.world->frames(30);
    EXPECT_FALSE(w.world->engine().takeDirty());
    w.play().ClickMenu();
    w.world->frames(1);
    EXPECT_FALSE(markShown(w)) << "a panel is open";
    w.play().ClickMenu();
    w.world->frames(1);
    EXPECT_TRUE(markShown(w));
    w.advance();
    w.finishLine();
    w.tap();
    w.world->frames(2);
    EXPECT_TRUE(w.play().fadeCoverPanel->activeSelf());
    EXPECT_FALSE(markShown(w)) << "fading";
    w.world->seconds(1.5);
    w.finishLine();
    w.tap();
    w.world->frames(1);
    EXPECT_TRUE(w.play().GameOptionsPanel->activeSelf());
    EXPECT_FALSE(markShown(w)) << "a choice is up";
}

} // namespace
} // namespace novel::testing
