// The story lint on small content folders: a clean one, and a table of copies with one
// fault each, checked against small fixed-id tables so that each fault stands alone.
#include "app/lint.h"

#include "content_fixture.h"

#include "engine/render/text_layout.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>

namespace {

using novel::ContentFinding;
using novel::LintTables;
using novel::testing::TempFolder;
using Fixture = novel::testing::ContentFixture;

// Joins the findings into one text of "file:line: message" rows, for failure output and for tests
// that search the report as a whole. The severity is left out, so a test that cares whether
// something is an error or a warning has to look at the finding itself.
std::string describe(const std::vector<ContentFinding>& findings)
{
    std::string out;
    for (const auto& f : findings)
        out += f.file + ":" + std::to_string(f.line) + ": " + f.message + "\n";
    return out;
}

// Ordinary words and spaces, `length` characters.
std::string sentences(std::size_t length)
{
    std::string out;
    // Each pass adds one sentence of 42 characters, so the text overshoots first: for 90
    // characters three passes give 126, and the resize below cuts them back to 90.
    while (out.size() < length)
        out += "The lanterns sway above the harbour road. ";
    // The cut may fall inside a word or on a space. What counts is the exact length, which the
    // byte count in one test and the halving in another depend on, and that a shorter result is
    // the beginning of a longer one.
    out.resize(length);
    return out;
}

TEST(StoryLint, DialogueThatFitsTheBoxIsNoFinding)
{
    TempFolder folder;
    Fixture fixture;
    // Two lines at the largest text size, quoted as speech.
    fixture.replace("Resources/XML/chapter_1.xml", "<sceneID>1002</sceneID>",
                    "<sceneID>1002</sceneID><dialogType>speech</dialogType><dialogText>" + sentences(90) +
                        "</dialogText>");
    // The fixture is edited in memory first; this call writes its files into the folder and
    // returns what lint finds there, so edits made after it need another call.
    auto findings = fixture.lint(folder);
    EXPECT_TRUE(findings.empty()) << describe(findings);
}

// The check against the line as the play screen draws it: every line lint warns of runs
// off the dialogue box when drawn at the largest text size, and every line just under
// the bound stays inside it, at 4:3 (the narrowest box lint checks) and 16:9.
TEST(StoryLint, DialogueWarningsAgreeWithTheDrawnLine)
{
    const std::string c1 = "Resources/XML/chapter_1.xml";
    // Lints the given lines as scenes 1100, 1101 and so on, and tells for each whether lint warned
    // that it runs off the box. Folder and fixture are made anew on each call, so a line tried
    // earlier can't add findings to a later try.
    auto warnsOf = [&](const std::vector<std::string>& lines) {
        TempFolder folder;
        Fixture fixture;
        std::string scenes;
        for (std::size_t i = 0; i < lines.size(); ++i)
            scenes += "<scene><sceneID>" + std::to_string(1100 + i) + "</sceneID><dialogText>" + lines[i] +
                "</dialogText></scene>\n";
        // The searched text spans the end of one series and the start of series 101, so the new
        // scenes become the last ones of the series before 101.
        fixture.replace(c1, "</scenes></s>\n<s><sceneSeriesId>101", scenes + "</scenes></s>\n<s><sceneSeriesId>101");
        std::vector<bool> warned(lines.size());
        // The scene number leads back to the line's index. Matching from the start of the message
        // and up to the colon keeps one scene's warning from being taken for another's, or for a
        // different kind of finding.
        for (const auto& f : fixture.lint(folder))
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (f.message.starts_with("scene " + std::to_string(1100 + i) + ": the line runs off"))
                    warned[i] = true;
        return std::pair {std::move(fixture), warned};
    };
    // The shortest run of sentences that lint warns of, found by halving.
    std::size_t fits = 100, overflows = 4000;
    // The halving is only meaningful when its ends lie on either side of the bound. If 100
    // characters already overflowed, or 4000 still fitted, the loop would settle on a length that
    // means nothing, so the test stops here.
    ASSERT_FALSE(warnsOf({sentences(fits)}).second[0]);
    ASSERT_TRUE(warnsOf({sentences(overflows)}).second[0]);
    // Throughout the loop lint accepts `fits` and warns of `overflows`. The first middle is 2050,
    // and whichever end it agrees with moves there; the gap of 3900 is down to 1 after about
    // twelve lints. This relies on a longer run of the same sentences not fitting again once a
    // shorter one has overflowed.
    while (overflows - fits > 1) {
        std::size_t middle = (fits + overflows) / 2;
        (warnsOf({sentences(middle)}).second[0] ? overflows : fits) = middle;
    }
    // A line the old count took for four lines at 4:3 that the box draws in three, and
    // the lines on either side of the bound.
    const std::vector<std::string> lines = {
        "\"Tomorrow the twins want the lamp oil accounts. Come to the tea house, if you're free. Rin is "
        "terrifying with a ledger.\"",
        sentences(fits), sentences(overflows)};
    // The three lines are linted together this time, in one story, and the flags come back in the
    // order of `lines`, which the drawing loop below relies on when it reads `warned[i]`.
    const std::vector<bool> warned = warnsOf(lines).second;
    EXPECT_EQ(warned, (std::vector<bool> {false, false, true}));

    // Played in chapter 43, which the game's own catalogue opens (at 301/65514).
    TempFolder folder;
    // The scene the catalogue opens the chapter at comes first, and the tried lines follow in the
    // same series, so that each can be reached by its own id.
    std::string scenes = "<scene><sceneID>65514</sceneID></scene>\n";
    for (std::size_t i = 0; i < lines.size(); ++i)
        scenes += "<scene><sceneID>" + std::to_string(1100 + i) + "</sceneID><dialogText>" + lines[i] +
            "</dialogText></scene>\n";
    // This folder is written by hand instead of through the fixture, because the played game uses
    // its own catalogue and so needs a chapter number that the catalogue knows.
    folder.write("Resources/XML/main.xml",
                 "<game><routes><route><routeId>1</routeId><stories><story><chapters>"
                 "<chapter><chapterId>43</chapterId></chapter></chapters></story>"
                 "</stories></route></routes></game>\n");
    folder.write("Resources/XML/chapter_43.xml",
                 "<chapter><sceneSerieses><s><sceneSeriesId>301</sceneSeriesId><scenes>\n" + scenes +
                     "</scenes></s></sceneSerieses></chapter>\n");
    // Both windows are 1080 pixels high, so the two rounds differ in width alone: 1440 gives 4:3
    // and 1920 gives 16:9.
    for (auto [width, height] : {std::pair {1440, 1080}, std::pair {1920, 1080}}) {
        novel::testing::TestWorld world({.content = folder.path(), .width = width, .height = height});
        world.script("set firstName text Ada");
        world.script("set lastName text Lee");
        // Lint's verdict is compared with the largest text size, so the setting is stored before
        // the game starts and holds for every line played.
        world.script("set FontSize int 60");
        ASSERT_TRUE(world.start("Main_Menu"));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + ", line " + std::to_string(i));
            // Goes straight to chapter 43, series 301 and the scene of this line, so no line
            // depends on the one before it having been read to its end.
            world.script("play 43 301 " + std::to_string(1100 + i));
            world.frames(30);
            world.click("ScreenTapTrigger"); // shows the line being typed whole
            world.frames(2);
            auto* say = world.find("dialogSay");
            // The lines below use the label and its rectangle through this pointer, so the test
            // has to stop here when the dialogue isn't on screen; the scene name and events then
            // tell where play went instead.
            ASSERT_NE(say, nullptr) << world.scene() << "\n" << world.events();
            auto* label = say->getComponent<engine::Label>();
            const engine::Rect box = say->getComponent<engine::RectTransform>()->rect();
            // Lays the shown text out again at the width of its box. The size comes from the label
            // and not from the 60 stored above, so the measured height belongs to what is on
            // screen.
            const engine::TextLayout drawn =
                engine::TextMeasure::layout(label->text, label->shownFontSize(), box.width);
            EXPECT_LE(drawn.height, box.height) << "what the box shows stays inside it";
            // A line that does not fit is cut to the start that does.
            const bool cut = label->text != lines[i];
            // The ellipsis U+2026 takes three bytes in UTF-8, which is why three are dropped from
            // the end before the rest is compared. Only the first 40 bytes of that rest are held
            // against the original line, enough to show that the cut text is its beginning.
            if (cut) {
                EXPECT_TRUE(label->text.ends_with("\u2026")) << label->text;
                EXPECT_TRUE(lines[i].starts_with(label->text.substr(0, label->text.size() - 3).substr(0, 40)));
            }
            // Lint warns at the narrower shape, so the wider one may hold what it warns of.
            if (width == 1440 || !warned[i]) {
                // At 1440 all three lines are compared. At 1920 the first two are, and must be
                // shown whole; the third, which lint warned of, is passed over, as the wider box
                // may or may not hold it.
                EXPECT_EQ(cut, bool(warned[i])) << drawn.lines.size() << " lines at " << label->shownFontSize();
            }
        }
    }
}

// A line past what play keeps is an error at its place, found without measuring it.
TEST(StoryLint, ALineLongerThanPlayKeepsIsAnErrorAtItsLine)
{
    TempFolder folder;
    Fixture fixture;
    // `8 << 20` is 8388608, the very number the expected message names, and 512 times the 16384
    // bytes a line may hold.
    fixture.replace("Resources/XML/chapter_1.xml", "<sceneID>1002</sceneID>",
                    "<sceneID>1002</sceneID><dialogText>" + sentences(8 << 20) + "</dialogText>");
    auto started = std::chrono::steady_clock::now();
    auto findings = fixture.lint(folder);
    // The time limit is what shows that the length is checked before the text is laid out:
    // breaking eight million characters into lines at several sizes would be far slower than
    // counting them. The time also covers writing the fixture to disk.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    // The joined report is kept because both checks below search it; on failure at most its first
    // 2000 characters are printed, as a finding could quote a very long text.
    const std::string all = describe(findings);
    EXPECT_NE(all.find("Resources/XML/chapter_1.xml:4: scene 1002: the line of dialogue is 8388608 bytes long, more "
                       "than the 16384 a line may hold"),
              std::string::npos)
        << all.substr(0, 2000);
    // The length error takes the place of the overflow warning, so one bad line isn't told twice.
    EXPECT_EQ(all.find("the line runs off"), std::string::npos);
}

TEST(StoryLint, CleanContentHasNoFindings)
{
    TempFolder folder;
    Fixture fixture;
    auto findings = fixture.lint(folder);
    EXPECT_TRUE(findings.empty()) << describe(findings);

    // Ampersands where the reader takes them as they are, and references it decodes.
    TempFolder another;
    // One scene gathers the places where an ampersand draws no finding: in a comment, in a CDATA
    // section, in a processing instruction, and as the start of a named, a decimal and a
    // hexadecimal reference. 38 is 0x26, so all three references stand for "&" itself.
    fixture.replace("Resources/XML/chapter_2.xml", "<sceneID>2001",
                    "<!-- salt & pepper --><dialogText><![CDATA[salt & pepper]]> &amp; &#38; &#x26;</dialogText>"
                    "<?note a & b?><sceneID>2001");
    // A comment may follow the root element, ampersand included. Plain text or a second element in
    // the same place is warned of, as the table of faults in the next test has it.
    fixture.replace("Resources/XML/chapter_2.xml", "</sceneSerieses></chapter>\n",
                    "</sceneSerieses></chapter>\n<!-- the end & after -->\n");
    // The edited fixture goes into a second folder, so nothing written for the first lint is read
    // again.
    findings = fixture.lint(another);
    EXPECT_TRUE(findings.empty()) << describe(findings);
}

// A table of faults, each applied to a fresh fixture and looked for among the findings by file,
// line, message and severity. A new kind of finding needs only a new row.
TEST(StoryLint, FindsEachKindOfFault)
{
    const std::string c1 = "Resources/XML/chapter_1.xml";
    const std::string c2 = "Resources/XML/chapter_2.xml";
    const std::string index = "Resources/XML/main.xml";
    struct Case {
        const char* name;
        // Makes the one fault, either in the story's files or in the small tables lint checks them
        // against. The functions refer to the path strings above, so they can only be called while
        // this test runs.
        std::function<void(Fixture&)> breakIt;
        std::string file;    // ends the finding's file
        // Faults that lie in the tables and not in a story file have no line to point at, so their
        // rows use 0 and usually name the index.
        int line;            // 0: any
        std::string message; // part of the finding's message
        // Rows that leave this out expect an error; a warning has to be named, so a finding that
        // changes its severity fails its row.
        ContentFinding::Severity severity = ContentFinding::Severity::Error;
    };
    const std::vector<Case> cases = {
        {"refused value", [&](Fixture& f) { f.replace(c2, "<sceneID>2001", "<sceneID>20x1"); }, c2, 3,
         "<sceneID> holds \"20x1\""},
        {"broken xml", [&](Fixture& f) { f.replace(c2, "</scenes></s>", "</scene></s>"); }, c2, 4, "the XML is broken"},
        {"missing chapter file", [&](Fixture& f) { f.files.erase(c2); }, index, 6, "its file"},
        {"catalogue chapter not listed",
         [&](Fixture& f) {
             // A catalogue row names the chapter first, then the series and the scene it starts
             // at. Chapter 3 is in no index entry, so this row promises a chapter that the story
             // doesn't list.
             f.catalogue.push_back({3, 300, 3001, "Main_Sorei_Story", false});
         },
         index, 0, "chapter 3 is released but not listed"},
        {"first series missing", [&](Fixture& f) { f.catalogue[1].firstSceneSeriesId = 201; }, c2, 0,
         "starts at series 201"},
        {"first scene missing", [&](Fixture& f) { f.catalogue[1].firstSceneId = 2002; }, c2, 2, "starts at scene 2002"},
        {"next series missing", [&](Fixture& f) { f.replace(c1, "<nextSeriesID>101", "<nextSeriesID>999"); }, c1, 2,
         "continues with series 999, but chapter 1 holds no series 999"},
        {"option into an unlisted chapter",
         [&](Fixture& f) { f.replace(c1, "<jumpToChapterID>2", "<jumpToChapterID>3"); }, c1, 8,
         "option 1 jumps to series 200, but chapter 3 is not listed"},
        {"option without a target",
         [&](Fixture& f) { f.replace(c1, "<jumpToSceneSeriesID>100", "<jumpToSceneSeriesID>0"); }, c1, 9,
         "option 2 jumps to no series"},
        {"duplicate scene", [&](Fixture& f) { f.replace(c1, "<sceneID>1011", "<sceneID>2001"); }, c2, 3,
         "scene 2001 is defined again"},
        {"duplicate series",
         [&](Fixture& f) {
             // Series 101 already belongs to chapter 1. Defining it in chapter 2 shows that series
             // ids are compared across the whole story and not within one file.
             f.replace(c2, "</sceneSerieses>", "<s><sceneSeriesId>101</sceneSeriesId></s></sceneSerieses>");
         },
         c2, 5, "series 101 is defined again (first at "},
        {"scene without id",
         [&](Fixture& f) { f.replace(c2, "<scene><sceneID>2001", "<!-- todo --><scene><sceneID>2001"); }, c2, 3,
         "a scene without an id"},
        {"gallery background nowhere",
         [&](Fixture& f) {
             // No scene shows background 502, so the gallery cell tied to it could not be unlocked
             // by reading.
             f.gallery.push_back({502, "SoreiRow1Col2", ""});
         },
         index, 0, "background 502, which no scene shows"},
        {"route-end scene nowhere", [&](Fixture& f) { f.routeEnds[0].triggerSceneId = 9999; }, index, 0,
         "route-end scene 9999 is in no chapter"},
        {"ending branch scene missing", [&](Fixture& f) { f.routeEnds[0].happy.sceneId = 2002; }, index, 0,
         "the happy ending of route-end scene 1002 starts at scene 2002"},
        {"story-end scene nowhere", [&](Fixture& f) { f.storyEnds[0].sceneId = 4242; }, index, 0,
         "story-end scene 4242"},
        {"story menu chapter unlisted", [&](Fixture& f) { f.menus[0].secretChapterId = 77; }, index, 0,
         "secret-ending button starts chapter 77"},
        {"chapter list button unlisted", [&](Fixture& f) { f.buttons[0].chapterId = 78; }, index, 0,
         "Main_Sorei_Chapters_Main's OnClickChapter1 starts chapter 78"},
        {"missing picture",
         [&](Fixture& f) { f.files.erase("StreamingAssets/AssetBundles/sprite_assets/Sprite501.png"); }, c2, 3,
         "picture Sprite501 is not in the picture bundle"},
        {"missing clip", [&](Fixture& f) { f.files.erase("Resources/AudioClips/AudioClip8.ogg"); }, c2, 3,
         "audio clip AudioClip8"},
        {"missing menu track", [&](Fixture& f) { f.files.erase("Resources/AudioClips/AudioClipgui.ogg"); }, index, 0,
         "AudioClipgui"},
        {"line too long for the dialogue box",
         [&](Fixture& f) {
             // 2000 characters are too many even at the smallest text size and the wider shape,
             // which makes the message name 16:9 and 24. The story can still be played, and so
             // this is a warning.
             f.replace(c1, "<sceneID>1002</sceneID>",
                       "<sceneID>1002</sceneID><dialogText>" + sentences(2000) + "</dialogText>");
         },
         c1, 4, "scene 1002: the line runs off the dialogue box: at 16:9, even drawn at the smallest text size (24)",
         ContentFinding::Severity::Warning},
        {"character no font has",
         [&](Fixture& f) {
             // The four bytes are the UTF-8 form of U+F0000, a private-use character. They stand
             // in the speaker's name, which shows that names are checked for glyphs as well as
             // dialogue.
             f.replace(c1, "<sceneID>1002</sceneID>",
                       "<sceneID>1002</sceneID><actorDisplayName>Aki \xF3\xB0\x80\x80</actorDisplayName>");
         },
         c1, 4, "scene 1002: no installed font has a glyph for U+F0000", ContentFinding::Severity::Warning},
        {"unreached series",
         [&](Fixture& f) {
             // The new series has no fault of its own; it is only that no chapter start, next
             // series or option leads to it.
             f.replace(c2, "</sceneSerieses>", "<s><sceneSeriesId>300</sceneSeriesId></s></sceneSerieses>");
         },
         c2, 5, "series 300 is reached by no", ContentFinding::Severity::Warning},
        {"comment among the chapters of the index",
         [&](Fixture& f) { f.replace(index, "<chapters>\n", "<chapters>\n<!-- chapter 3 later -->"); }, index, 5,
         "a comment among the routes, stories and chapters is no record", ContentFinding::Severity::Warning},
        {"undefined entity",
         [&](Fixture& f) { f.replace(c2, "<sceneID>2001", "<dialogText>&who;</dialogText><sceneID>2001"); }, c2, 3,
         "entity \"&who;\" is not defined"},
        {"text after the root element",
         [&](Fixture& f) { f.replace(c2, "</sceneSerieses></chapter>\n", "</sceneSerieses></chapter>\n\nmore lines"); },
         c2, 7, "text after the root element: the game does not read it", ContentFinding::Severity::Warning},
        {"a second root element",
         [&](Fixture& f) { f.replace(c2, "</sceneSerieses></chapter>\n", "</sceneSerieses></chapter>\n<chapter/>"); },
         c2, 6, "a second root element: the game reads only the first", ContentFinding::Severity::Warning},
        {"a bare ampersand",
         [&](Fixture& f) { f.replace(c2, "<sceneID>2001", "<dialogText>Salt & pepper</dialogText><sceneID>2001"); }, c2,
         3, "a bare \"&\" is shown as written", ContentFinding::Severity::Warning},
        {"an ampersand entity without its semicolon",
         [&](Fixture& f) { f.replace(c2, "<sceneID>2001", "<dialogText>Salt &amp pepper</dialogText><sceneID>2001"); },
         c2, 3, "\"&amp\" without its \";\" is shown as written", ContentFinding::Severity::Warning},
        {"oversize chapter file",
         [&](Fixture& f) {
             // The text is emptied and the path listed as oversize, and the fixture then gives the
             // file its size. The picture case further down reports such a file as 268435457
             // bytes, one more than the 256 MiB named here.
             f.files[c2] = std::string();
             f.oversize.push_back(c2);
         },
         c2, 0, "more than the limit of 256 MiB"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        Fixture fixture;
        c.breakIt(fixture);
        auto findings = fixture.lint(folder);
        bool found = false;
        // One matching finding is enough and others may stand beside it, because a fault can have
        // consequences: a series that continues with a missing one also leaves the series it used
        // to lead to unreached. The file is compared by its ending, as findings give the path with
        // the temporary folder in front.
        for (const auto& f : findings)
            found = found ||
                (f.file.ends_with(c.file) && (c.line == 0 || f.line == c.line) &&
                 f.message.find(c.message) != std::string::npos && f.severity == c.severity);
        EXPECT_TRUE(found) << c.name << "; found instead:\n" << describe(findings);
    }
}

// Elements nested without end are read without trouble and told once, as a warning.
TEST(StoryLint, DeeplyNestedElementsAreOneWarning)
{
    TempFolder folder;
    Fixture fixture;
    std::string nested;
    // All 100000 elements are opened before any is closed, so the depth is 100000. A reader that
    // called itself once for each level could run out of stack here.
    for (int i = 0; i < 100000; ++i)
        nested += "<b>";
    for (int i = 0; i < 100000; ++i)
        nested += "</b>";
    fixture.replace("Resources/XML/chapter_2.xml", "<sceneID>2001",
                    "<dialogText>" + nested + "</dialogText><sceneID>2001");
    auto findings = fixture.lint(folder);
    // Exactly one finding, although the nesting goes past the limit of 64 by nearly 100000 levels.
    // The test stops on any other number, since the next checks read the first finding.
    ASSERT_EQ(findings.size(), 1u) << describe(findings);
    EXPECT_EQ(findings[0].severity, ContentFinding::Severity::Warning) << describe(findings);
    EXPECT_NE(findings[0].message.find("nested more than 64 deep (<b> here)"), std::string::npos) << describe(findings);
}

TEST(StoryLint, AllowsWhatTheCatalogueForcesAndLockedPlaceholders)
{
    TempFolder folder;
    Fixture fixture;
    // A third chapter the catalogue also starts with series 200 (as it does for two real
    // chapters), and a locked chapter whose placeholder series nothing reaches.
    fixture.catalogue.push_back({3, 200, 3001, "Main_Sorei_Story", false});
    // Both new chapters are put in the index, so the only things left for lint to object to are
    // the series number used twice and the series without a way in.
    fixture.replace(
        "Resources/XML/main.xml", "</chapters>",
        "<chapter><chapterId>3</chapterId></chapter><chapter><chapterId>9</chapterId></chapter></chapters>");
    // Chapter 2 holds series 200 as well. Without the catalogue row that starts chapter 3 there,
    // this would be the duplicate series fault of the table above.
    fixture.files["Resources/XML/chapter_3.xml"] =
        "<c><sceneSerieses><s><sceneSeriesId>200</sceneSeriesId><scenes><scene><sceneID>3001</sceneID></scene>"
        "</scenes></s></sceneSerieses></c>";
    // Nothing jumps to series 900, which in an ordinary chapter would bring the warning about an
    // unreached series.
    fixture.files["Resources/XML/chapter_9.xml"] =
        "<c><sceneSerieses><s><sceneSeriesId>900</sceneSeriesId><scenes><scene><sceneID>9001</sceneID></scene>"
        "</scenes></s></sceneSerieses></c>";
    auto findings = fixture.lint(folder);
    EXPECT_TRUE(findings.empty()) << describe(findings);
}

TEST(StoryLint, MissingIndexIsTheOnlyFinding)
{
    TempFolder folder;
    Fixture fixture;
    fixture.files.erase("Resources/XML/main.xml");
    auto findings = fixture.lint(folder);
    // Without the index there is no list of chapters to check against, so lint is to stop at this
    // one finding and not add an error for each table row that can't be matched.
    ASSERT_EQ(findings.size(), 1u) << describe(findings);
    EXPECT_NE(findings[0].message.find("the story index is missing"), std::string::npos);
}

TEST(StoryLint, ReportLinesSummaryAndExitStatus)
{
    TempFolder folder;
    Fixture fixture;
    fixture.replace("Resources/XML/chapter_1.xml", "<nextSeriesID>101", "<nextSeriesID>999");
    // Called only to write the files; the findings are dropped, and `runLint` below reads the
    // folder for itself.
    fixture.lint(folder);
    std::ostringstream out;
    // `runLint` prints to the given stream and returns the exit status, which is 1 here because of
    // the error. The fixture's tables have to be passed along, or its few chapters would be held
    // against the game's full ones.
    EXPECT_EQ(novel::runLint(folder.path(), out, fixture.tables()), 1);
    const std::string text = out.str();
    EXPECT_NE(text.find("chapter_1.xml:2: error: series 100 continues with series 999"), std::string::npos) << text;
    EXPECT_NE(text.find("lint: 1 error(s), 1 warning(s)"), std::string::npos) << text; // 101 is now unreached

    Fixture clean;
    TempFolder cleanFolder;
    clean.lint(cleanFolder);
    std::ostringstream quiet;
    // A story without findings still gets its summary line, with what was counted. The three
    // series are 100 and 101 in chapter 1 and 200 in chapter 2.
    EXPECT_EQ(novel::runLint(cleanFolder.path(), quiet, clean.tables()), 0);
    EXPECT_NE(
        quiet.str().find("lint: 0 error(s), 0 warning(s) in 2 chapter(s), 2 chapter file(s), 3 series, 4 scene(s)"),
        std::string::npos)
        << quiet.str();
}

// The generated demo story agrees with every table of the game.
// ASCII `text` in UTF-16 or UTF-32 (`width` 2 or 4), with or without a byte-order mark.
std::string wide(const std::string& text, int width, bool bigEndian, bool mark)
{
    std::string out;
    // Appends one code unit of `width` bytes. ASCII needs a single unit in both UTF-16 and UTF-32,
    // so surrogate pairs are not handled.
    auto put = [&](char32_t c) {
        for (int i = 0; i < width; ++i) {
            // The shift picks which byte comes next. With a width of 2, big-endian order takes
            // shifts 8 and 0, and little-endian 0 and 8, so "<" (0x3C) becomes 00 3C or 3C 00.
            int shift = 8 * (bigEndian ? width - 1 - i : i);
            out += char((c >> shift) & 0xff);
        }
    };
    // The mark is written by the same function as the text and so gets the same byte order: FF FE
    // in little-endian UTF-16, FE FF in big-endian.
    if (mark)
        put(0xFEFF);
    // The cast through `unsigned char` keeps a byte above 0x7F from being sign-extended into a
    // huge code where `char` is signed.
    for (char c : text)
        put(char32_t(static_cast<unsigned char>(c)));
    return out;
}

TEST(StoryLint, StoryFilesInEveryEncodingTheGameReadsPass)
{
    struct Case {
        const char* name;
        int width;
        bool bigEndian;
        bool mark;
    };
    // UTF-16 is tried in both byte orders, with and without a mark, and UTF-32 once each way.
    // Without a mark the encoding has to be told from the bytes themselves.
    const Case cases[] = {
        {"UTF-16LE with a mark", 2, false, true},  {"UTF-16BE with a mark", 2, true, true},
        {"UTF-16LE without one", 2, false, false}, {"UTF-16BE without one", 2, true, false},
        {"UTF-32LE with a mark", 4, false, true},  {"UTF-32BE without one", 4, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        Fixture fixture;
        // Only the story's XML is re-encoded, in place. The settings and the media keep their
        // bytes, so a finding here can only come from reading the story files.
        for (auto& [path, text] : fixture.files)
            if (path.starts_with("Resources/XML/"))
                text = wide(text, c.width, c.bigEndian, c.mark);
        auto findings = fixture.lint(folder);
        EXPECT_TRUE(findings.empty()) << describe(findings);
    }
    // A UTF-16 file cut inside a character still fails, at its byte.
    TempFolder folder;
    Fixture fixture;
    auto& chapter = fixture.files.at("Resources/XML/chapter_2.xml");
    // The line is counted while the text still has one byte for each character. The damage goes
    // after the last newline, so it lies on the line numbered one more than the newlines.
    const auto lastLine = std::to_string(std::count(chapter.begin(), chapter.end(), '\n') + 1);
    // A mark and n characters take 2 + 2n bytes, and the single "<" makes that an odd 2n + 3. Its
    // offset, counted from zero, is 2n + 2, which is the `size() - 1` expected below.
    chapter = wide(chapter, 2, false, true) + "<";
    auto findings = fixture.lint(folder);
    EXPECT_NE(describe(findings).find("chapter_2.xml:" + lastLine + ": byte " + std::to_string(chapter.size() - 1) +
                                      " is not valid UTF-16LE text, the encoding the file declares (the file ends "
                                      "inside a character)"),
              std::string::npos)
        << describe(findings);
}

TEST(StoryLint, DemoContentIsClean)
{
    const std::filesystem::path demo = std::filesystem::path(NOVEL_TEST_CONTENT_DIR);
    // The demo story is generated and may not be there; the test is then skipped instead of
    // failing on a missing index.
    if (!std::filesystem::exists(demo / "Resources" / "XML" / "main.xml"))
        GTEST_SKIP() << "no generated demo content in " << demo;
    std::ostringstream out;
    // No tables are passed, so the defaults are used instead of the fixture's small set; the demo
    // story has to satisfy every fixed id in them.
    int status = novel::runLint(demo, out);
    EXPECT_EQ(status, 0) << out.str();
}

} // namespace

namespace {

// A story in progress: the catalogue names chapters that are not written yet, and the
// menus and endings that lead into them.
TEST(StoryLint, AbsentCatalogueChaptersAreOneSummaryInAStoryInProgress)
{
    // Tries both sides of the point where lint takes a story for one in progress by itself, then
    // the same behaviour on request. The fixture lists two chapters, so the share is 2 divided by
    // the extra rows plus 2.
    struct Case {
        const char* name;
        int extraCatalogueRows; // beyond the two chapters the story holds
        bool partialAsked;
        bool summarised;
    };
    // Seven extra rows make it 2 of 9, or 22 percent, which is under a quarter. Six make it 2 of
    // 8, exactly a quarter, which no longer counts. One makes it 2 of 3, where only the request
    // brings the summary.
    const Case cases[] = {
        {"under a quarter listed: partial by itself", 7, false, true},
        {"a quarter listed: partial only when asked", 6, false, false},
        {"asked for", 1, true, true},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        Fixture fixture;
        for (int i = 0; i < c.extraCatalogueRows; ++i)
            fixture.catalogue.push_back({30 + i, 3000 + i, 30000 + i, "Main_Sorei_Story", false});
        fixture.buttons.push_back({"OnClickChapter2", 30}); // a menu button into an absent chapter
        // An ending target is written scene, series, chapter, the reverse of the catalogue rows
        // above. It points into chapter 30, the first of the absent ones.
        fixture.routeEnds[0].bad = {30001, 3000, 30};       // an ending in an absent chapter
        fixture.replace("Resources/XML/chapter_1.xml", "<nextSeriesID>101", "<nextSeriesID>999"); // a real fault
        fixture.writeTo(folder);
        // Reading and checking are called separately here, so that the options can be passed and
        // the findings looked at one by one.
        auto findings = novel::lintStory(novel::readStoryContent(folder.path()), fixture.tables(),
                                         novel::LintOptions {c.partialAsked});
        int aboutAbsent = 0, summaries = 0;
        bool realFault = false;
        for (const auto& f : findings) {
            // The space or comma after the number keeps chapter 300 from counting as chapter 30.
            // The summary itself lists the number in brackets without the word "chapter" before
            // it, so it isn't counted either.
            aboutAbsent +=
                f.message.find("chapter 30 ") != std::string::npos || f.message.find("chapter 30,") != std::string::npos
                ? 1
                : 0;
            summaries += f.message.starts_with("story in progress: ") ? 1 : 0;
            realFault = realFault || f.message.find("continues with series 999") != std::string::npos;
        }
        // A fault in a chapter that is written has to come through in all three cases: the summary
        // may replace only what concerns the absent chapters.
        EXPECT_TRUE(realFault) << c.name << "\n" << describe(findings);
        EXPECT_EQ(summaries, c.summarised ? 1 : 0) << c.name << "\n" << describe(findings);
        if (c.summarised) {
            EXPECT_EQ(aboutAbsent, 0) << c.name << "\n" << describe(findings);
            for (const auto& f : findings)
                if (f.message.starts_with("story in progress: ")) {
                    // The counts follow from the row: with seven extra rows the text is "7 of 9
                    // catalogue chapter(s) are absent (30", where the list of absent chapters
                    // begins.
                    EXPECT_NE(f.message.find(std::to_string(c.extraCatalogueRows) + " of " +
                                             std::to_string(c.extraCatalogueRows + 2) +
                                             " catalogue chapter(s) are absent (30"),
                              std::string::npos)
                        << f.message;
                }
        } else {
            EXPECT_GE(aboutAbsent, 3) << c.name << "\n" << describe(findings); // the row, the button, the ending
        }
    }
}

// In a story in progress, what is listed must be there: a listed chapter without its
// file is an error as in a whole story, and a chapter the catalogue lacks is told as the
// game will treat it.
TEST(StoryLint, StoryInProgressStillChecksTheChaptersItLists)
{
    TempFolder folder;
    Fixture fixture;
    for (int i = 0; i < 7; ++i) // under a quarter listed
        fixture.catalogue.push_back({30 + i, 3000 + i, 30000 + i, "Main_Sorei_Story", false});
    // Chapter 2 stays in the index and the catalogue and loses only its file, so it is listed but
    // can't be read.
    fixture.files.erase("Resources/XML/chapter_2.xml");
    // Chapter 3 is the opposite case: listed and given a file below, but without a catalogue row.
    fixture.replace("Resources/XML/main.xml", "<chapter><chapterId>2</chapterId></chapter>\n",
                    "<chapter><chapterId>2</chapterId></chapter>\n<chapter><chapterId>3</chapterId></chapter>\n");
    fixture.files["Resources/XML/chapter_3.xml"] =
        "<chapter><sceneSerieses><s><sceneSeriesId>300</sceneSeriesId><scenes><scene><sceneID>3001</sceneID>"
        "</scene></scenes></s></sceneSerieses></chapter>\n";
    fixture.writeTo(folder);
    auto findings =
        novel::lintStory(novel::readStoryContent(folder.path()), fixture.tables(), novel::LintOptions {true});
    const std::string report = describe(findings);
    // Text and severity have to match in the same finding, so an error that became a warning isn't
    // overlooked.
    auto has = [&](const std::string& text, ContentFinding::Severity severity) {
        for (const auto& f : findings)
            if (f.message.find(text) != std::string::npos && f.severity == severity)
                return true;
        return false;
    };
    EXPECT_TRUE(has("chapter 2 is released but its file", ContentFinding::Severity::Error)) << report;
    // Chapter 2 isn't among the absent, since being listed is what counts and not having a file.
    // Chapter 3 has no catalogue row and so isn't in the total of 9 either.
    EXPECT_TRUE(has("7 of 9 catalogue chapter(s) are absent (30, 31", ContentFinding::Severity::Warning)) << report;
    EXPECT_TRUE(has("chapter 3 is not in the game's chapter catalogue: no menu opens it, and play that reaches it "
                    "turns to the coming-soon screen at its first scene",
                    ContentFinding::Severity::Warning))
        << report;
    std::ostringstream out;
    // Being in progress doesn't soften the result: the missing file of chapter 2 is an error, and
    // the status is 1.
    EXPECT_EQ(novel::runLint(folder.path(), out, fixture.tables(), novel::LintOptions {true}), 1) << out.str();
}

} // namespace

namespace {

// Damaged media and settings, each with the finding lint gives it.
TEST(StoryLint, FindsDamagedMediaAndSettings)
{
    const std::string sprite = "StreamingAssets/AssetBundles/sprite_assets/Sprite500.png";
    const std::string clip = "Resources/AudioClips/AudioClip7.ogg";
    const std::string c2 = "Resources/XML/chapter_2.xml";
    const std::string settings = "Resources/game_settings.json";
    const std::string goodSettings = Fixture().files.at(settings);
    auto huge = [] {
        std::string png = novel::testing::fixturePng();
        // In a PNG the width is the four bytes at offset 16, after the 8-byte signature and the
        // length and type of the header chunk, highest byte first: 0x000186A0 is 100000. The
        // length 4 is given to the string because its first byte is zero. The chunk's checksum is
        // left as it was, so the size has to be judged from the header alone.
        png.replace(16, 4, std::string("\x00\x01\x86\xa0", 4)); // 100000 pixels wide
        return png;
    };
    struct Case {
        const char* name;
        std::function<void(Fixture&)> breakIt;
        std::string file;
        // Compared exactly in this test, so 0 asks for a finding without a line, where the earlier
        // table took 0 to mean any line.
        int line; // 0: none
        std::string message;
        ContentFinding::Severity severity = ContentFinding::Severity::Error;
    };
    // The damage is chosen to reach different checks. The PNG cut at 45 bytes keeps its signature
    // and header, which end at byte 33, so it passes for a PNG and fails only when decoded; the
    // text file fails at the signature already.
    const std::vector<Case> cases = {
        {"text named .png", [&](Fixture& f) { f.files[sprite] = "not a picture"; }, sprite, 0, "not a PNG file"},
        {"cut PNG", [&](Fixture& f) { f.files[sprite] = f.files[sprite].substr(0, 45); }, sprite, 0,
         "the PNG does not decode"},
        {"oversized PNG", [&](Fixture& f) { f.files[sprite] = huge(); }, sprite, 0,
         "is 100000x4 (1 MiB decoded), over the game's bound of 8192 pixels a side"},
        {"PNG menu art", [&](Fixture& f) { f.files["Resources/Art/button.png"] = "GIF89a"; }, "Art/button.png", 0,
         "not a PNG file"},
        {"cut clip", [&](Fixture& f) { f.files[clip] = f.files[clip].substr(0, f.files[clip].size() / 2); }, clip, 0,
         "the clip is not a whole Ogg file"},
        {"garbage clip", [&](Fixture& f) { f.files[clip] = std::string(3000, 'x'); }, clip, 0, "clip"},
        {"movie that is no movie", [&](Fixture& f) { f.files["StreamingAssets/intro.webm"] = "<html></html>"; },
         "StreamingAssets/intro.webm", 0, "the intro movie does not open as a movie with a video stream"},
        {"picture under the movie's name",
         [&](Fixture& f) { f.files["StreamingAssets/intro.webm"] = novel::testing::fixturePng(); },
         "StreamingAssets/intro.webm", 0, "the intro movie is a still picture (png_pipe), not a movie"},
        {"movie cut short",
         [&](Fixture& f) {
             std::ifstream in(novel::testing::TestWorld::demoContent() / "StreamingAssets/intro.webm",
                              std::ios::binary);
             std::string movie((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
             // The first six tenths keep the start of the file, so it still opens as a movie with
             // a video stream. The fault shows only when the frames end too early.
             f.files["StreamingAssets/intro.webm"] = movie.substr(0, movie.size() * 6 / 10);
         },
         "StreamingAssets/intro.webm", 0, "the intro movie is cut short: its frames end at "},
        {"bundle picture past the game's limit", [&](Fixture& f) { f.oversize.push_back(sprite); }, sprite, 0,
         "the picture is too large (268435457 bytes, more than the limit of 64 MiB)"},
        {"plain http service off this machine",
         [&](Fixture& f) { f.replace(settings, "https://example.invalid/", "http://service.example.org/"); }, settings,
         3, "\"serviceUrl\" is refused by the game: "},
        {"not UTF-8",
         [&](Fixture& f) {
             f.files[c2] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + f.files[c2];
             f.replace(c2, "<sceneID>2001", "<dialogText>caf\xe9</dialogText><sceneID>2001");
         },
         c2, 4, "is not UTF-8 text, the encoding the file declares"},
        {"not UTF-8 in a file the index does not list",
         [&](Fixture& f) { f.files["Resources/XML/chapter_9.xml"] = "<chapter>\n<!-- caf\xe9 -->\n</chapter>\n"; },
         "Resources/XML/chapter_9.xml", 2, "byte 18 is not UTF-8 text, the encoding the file declares"},
        {"unknown encoding",
         [&](Fixture& f) { f.files[c2] = "<?xml version=\"1.0\" encoding=\"x-klingon\"?>\n" + f.files[c2]; }, c2, 1,
         "declares the encoding \"x-klingon\", which is not known"},
        {"settings not JSON", [&](Fixture& f) { f.replace(settings, "\"Fixture\",", "\"Fixture\""); }, settings, 3,
         "not JSON"},
        {"settings text of the wrong kind", [&](Fixture& f) { f.replace(settings, "\"Fixture\"", "7"); }, settings, 2,
         "\"gameName\" is a number, not a text"},
        {"links not an object",
         [&](Fixture& f) {
             // The line breaks put "links" on the third line, so the expected line shows that the
             // finding points at the setting itself and not at the start of the file.
             f.files[settings] = "{\"gameName\": \"G\", \"serviceUrl\": \"s\",\n"
                                 "\"autoLoginMailDomain\": \"d\",\n\"links\": []}";
         },
         settings, 3, "\"links\" is a array, not an object"},
        {"link of the wrong kind",
         [&](Fixture& f) { f.replace(settings, "\"infoLink\": \"d\"", "\"infoLink\": null"); }, settings, 5,
         "links: \"infoLink\" is a null, not a text"},
        {"misspelt setting", [&](Fixture& f) { f.replace(settings, "\"serviceUrl\"", "\"servceUrl\""); }, settings, 3,
         "\"servceUrl\" is not a setting the game reads", ContentFinding::Severity::Warning},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        Fixture fixture;
        c.breakIt(fixture);
        auto findings = fixture.lint(folder);
        bool found = false;
        // As in the earlier table, other findings may stand beside the expected one, since damage
        // to one file can be noticed by more than one check.
        for (const auto& f : findings)
            found = found ||
                (f.file.ends_with(c.file) && f.line == c.line && f.message.find(c.message) != std::string::npos &&
                 f.severity == c.severity);
        EXPECT_TRUE(found) << c.name << "; found instead:\n" << describe(findings);
    }

    // A story file in another encoding it declares is fine.
    TempFolder folder;
    Fixture latin;
    // The same E9 byte as in the "not UTF-8" case, under a declaration that makes it a valid
    // character. Only the declared encoding decides between a fault and none.
    latin.files[c2] = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n" + latin.files[c2];
    latin.replace(c2, "<sceneID>2001", "<dialogText>caf\xe9</dialogText><sceneID>2001");
    auto findings = latin.lint(folder);
    EXPECT_TRUE(findings.empty()) << describe(findings);
}

} // namespace

namespace {

// A second lint of unchanged media takes their findings from the user's cache folder;
// a file that changed is checked again, and a cache that is not one is made again.
TEST(StoryLint, MediaFindingsAreKeptInTheCacheFolderUntilAFileChanges)
{
    TempFolder cache;
    const char* before = std::getenv("XDG_CACHE_HOME");
    // The value is copied at once, because changing the variable may invalidate the pointer from
    // `getenv`. Afterwards `before` is only asked whether it is null.
    const std::string saved = before ? before : "";
    ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    const std::string sprite = "StreamingAssets/AssetBundles/sprite_assets/Sprite500.png";
    const std::string art = "Resources/Art/button.png";
    const std::string clip = "Resources/AudioClips/AudioClip7.ogg";
    TempFolder folder;
    Fixture fixture;
    // The intact clip is kept so that it can be cut later, after the first lint has recorded it as
    // free of faults.
    const std::string goodClip = fixture.files[clip];
    fixture.files[art] = "GIF89a";
    fixture.writeTo(folder);
    // Reads and lints the folder afresh and keeps only findings about menu art, clips and
    // pictures, with the temporary folder taken off their paths. What comes back can be compared
    // as a whole between runs, order included.
    auto lint = [&] {
        std::vector<std::string> media;
        for (const auto& f : novel::lintStory(novel::readStoryContent(folder.path()), fixture.tables()))
            if (f.file.find("/Art/") != std::string::npos || f.file.find("AudioClips") != std::string::npos ||
                f.file.find("sprite_assets") != std::string::npos)
                media.push_back(f.file.substr(folder.path().string().size()) + ": " + f.message);
        return media;
    };
    // The first run starts with an empty cache folder, so each media file is really checked and
    // the results are stored. Only the damaged menu art has a finding.
    const auto first = lint();
    ASSERT_EQ(first.size(), 1u) << ::testing::PrintToString(first);
    EXPECT_NE(first[0].find("Art/button.png: not a PNG file"), std::string::npos) << first[0];
    std::vector<std::filesystem::path> caches;
    // The cache file's name isn't assumed: the folder is searched at any depth for a JSON file,
    // and the one found is damaged further down.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(cache.path()))
        if (entry.path().extension() == ".json")
            caches.push_back(entry.path());
    ASSERT_EQ(caches.size(), 1u) << "one cache file for the content folder";
    EXPECT_EQ(lint(), first) << "from the cache";

    // Mended, broken: each file's own finding follows it.
    folder.write(art, novel::testing::fixturePng());
    // Half the clip has another size as well as other contents. It had no finding before, so this
    // shows that a stored "no fault" is dropped too when the file changes.
    folder.write(clip, goodClip.substr(0, goodClip.size() / 2));
    // One finding again, but a different one: the mended art has lost its own and the clip has
    // gained one. A result kept from the old cache would show up as a wrong count or a wrong file.
    const auto changed = lint();
    ASSERT_EQ(changed.size(), 1u) << ::testing::PrintToString(changed);
    EXPECT_NE(changed[0].find("AudioClip7.ogg: the clip is not a whole Ogg file"), std::string::npos) << changed[0];
    EXPECT_EQ(lint(), changed);

    // A cache file that is not one is ignored and written again.
    std::ofstream(caches[0], std::ios::trunc) << "{\"program\": 7";
    // The first of these runs meets the damaged cache and has to check the media again; the second
    // meets whatever the first one wrote. Both have to give the same findings as before.
    EXPECT_EQ(lint(), changed);
    EXPECT_EQ(lint(), changed);
    std::ifstream written(caches[0]);
    EXPECT_EQ(written.get(), '{');
    // A variable that wasn't set is removed again and not set to an empty text, so later tests in
    // this process find the environment as it was.
    if (before)
        ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
}

} // namespace
