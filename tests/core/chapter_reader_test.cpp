/*
 * Feeds small chapter files written inline to the chapter readers and checks the records, errors
 * and log lines that come back. Most tests go through readChapter, which reads the same text by
 * two routes, compares the outcomes and hands back the one made from the parsed document. The two
 * tests that check the log call a single reader themselves, because reading twice would log each
 * series twice. A failed read still leaves records behind, so chapter and result travel together
 * and several tests look at both. Expected records are reached by position, in the order in which
 * the file writes them.
 */
#include "core/chapter_reader.h"
#include "core/chapter_records.h"

#include "engine/core/debug_log.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using novel::ChapterModel;
using novel::SceneModel;
using novel::StoryDocument;

// Holds the records even when result is an error, since what a refused file leaves in the chapter
// is part of what the tests check.
struct ChapterRead {
    ChapterModel chapter;
    engine::Result<void, novel::StoryError> result;
};

// Read through the parsed document; the loader's way (which reads most files straight
// from their text) must make the same records and fail the same way.
ChapterRead readChapter(std::string xml, int chapterId = 44)
{
    const std::string fileName = "XML/chapter_" + std::to_string(chapterId);
    ChapterModel loaded;
    // This read has to come before the parse below, which moves xml away. Both reads get the same
    // file name and chapter id, so that any difference in the outcome comes from the route alone.
    auto loadedResult = novel::readChapterBytes(fileName, xml, chapterId, loaded);
    auto doc = StoryDocument::parse(fileName, std::move(xml));
    ChapterRead out;
    out.result = novel::readChapterFile(*doc, chapterId, out.chapter);
    // Compared whether or not the reads succeeded, so the records kept before a refused value have
    // to match as well.
    EXPECT_EQ(novel::describeChapterRecords(loaded), novel::describeChapterRecords(out.chapter));
    EXPECT_EQ(loadedResult.ok(), out.result.ok());
    // An error is looked at only when both reads have one; if just one failed, the check above has
    // already reported it. The offset is compared along with the message, so both routes must
    // place the fault at the same point.
    if (!loadedResult.ok() && !out.result.ok()) {
        EXPECT_EQ(loadedResult.error().message, out.result.error().message);
        EXPECT_EQ(loadedResult.error().offset, out.result.error().offset);
    }
    return out;
}

// Wraps the given elements in a file of one series with one scene, which a test then finds at
// _sceneSeries->at(0)->_scenes->at(0). The text goes in as it is, without escaping, so the caller
// must pass valid XML. The scene gets no elements besides those passed in.
std::string oneScene(const std::string& sceneChildren)
{
    return "<c><sceneSerieses><s><sceneSeriesId>1</sceneSeriesId><scenes><scene>" + sceneChildren +
        "</scene></scenes></s></sceneSerieses></c>";
}

TEST(ChapterReader, EverySceneElementLandsInItsField)
{
    struct Field {
        const char* element;
        const char* text;
        std::function<bool(const SceneModel&)> holds;
    };
    // Each row is read in a file of its own, so no other scene element is there that could have
    // set the checked member. The floats are compared exactly: "0.1" has to become the same float
    // as the literal 0.1f. Element names must match to the letter, including
    // stageLeftPoScaleImage, which lacks the s that the right and center rows have.
    const std::vector<Field> fields = {
        {"sceneID", "5", [](auto& s) { return s.sceneID == 5; }},
        {"sceneSeriesID", "6", [](auto& s) { return s.sceneSeriesID == 6; }},
        {"actorTalking", "Sorei", [](auto& s) { return s.actorTalking == "Sorei"; }},
        {"actorDisplayName", "PlayerName", [](auto& s) { return s.actorDisplayName == "PlayerName"; }},
        {"dialogType", "speech", [](auto& s) { return s.dialogType == "speech"; }},
        {"hideDisplayName", "1", [](auto& s) { return s.hideDisplayName; }},
        {"dialogOpacity", "0.5", [](auto& s) { return s.dialogOpacity == 0.5f; }},
        {"dialogText", "Hi", [](auto& s) { return s.dialogText == "Hi"; }},
        {"dialogPrintSpeed", "30", [](auto& s) { return s.dialogPrintSpeed == 30.0f; }},
        {"autoSkipToNextDialog", "1", [](auto& s) { return s.autoSkipToNextDialog; }},
        {"backgroundImageID", "7", [](auto& s) { return s.backgroundImageID == 7; }},
        {"stageLeftPosImageID", "8", [](auto& s) { return s.stageLeftPosImageID == 8; }},
        {"stageLeftPosOpacity", "0.1", [](auto& s) { return s.stageLeftPosOpacity == 0.1f; }},
        {"stageLeftPosEffect", "Fade-In", [](auto& s) { return s.stageLeftPosEffect == "Fade-In"; }},
        {"stageLeftPosFadeOutSeconds", "9", [](auto& s) { return s.stageLeftPosFadeOutSeconds == 9; }},
        {"stageLeftPosFadeInSeconds", "10", [](auto& s) { return s.stageLeftPosFadeInSeconds == 10; }},
        {"stageLeftPoScaleImage", "1.25", [](auto& s) { return s.stageLeftPoScaleImage == 1.25f; }},
        {"stageLeftPosHorizOff", "-1.5", [](auto& s) { return s.stageLeftPosHorizOff == -1.5f; }},
        {"stageLeftPosVerticalOff", "2.5", [](auto& s) { return s.stageLeftPosVerticalOff == 2.5f; }},
        {"stageRightPosImageID", "11", [](auto& s) { return s.stageRightPosImageID == 11; }},
        {"stageRightPosOpacity", "0.2", [](auto& s) { return s.stageRightPosOpacity == 0.2f; }},
        {"stageRightPosEffect", "R", [](auto& s) { return s.stageRightPosEffect == "R"; }},
        {"stageRightPosFadeOutSeconds", "12", [](auto& s) { return s.stageRightPosFadeOutSeconds == 12; }},
        {"stageRightPosFadeInSeconds", "13", [](auto& s) { return s.stageRightPosFadeInSeconds == 13; }},
        {"stageRightPosScaleImage", "1.5", [](auto& s) { return s.stageRightPosScaleImage == 1.5f; }},
        {"stageRightPosHorizOff", "3.5", [](auto& s) { return s.stageRightPosHorizOff == 3.5f; }},
        {"stageRightPosVerticalOff", "4.5", [](auto& s) { return s.stageRightPosVerticalOff == 4.5f; }},
        {"stageCenterPosImageID", "14", [](auto& s) { return s.stageCenterPosImageID == 14; }},
        {"stageCenterPosOpacity", "0.3", [](auto& s) { return s.stageCenterPosOpacity == 0.3f; }},
        {"stageCenterPosEffect", "C", [](auto& s) { return s.stageCenterPosEffect == "C"; }},
        {"stageCenterPosFadeOutSeconds", "15", [](auto& s) { return s.stageCenterPosFadeOutSeconds == 15; }},
        {"stageCenterPosFadeInSeconds", "16", [](auto& s) { return s.stageCenterPosFadeInSeconds == 16; }},
        {"stageCenterPosScaleImage", "1.75", [](auto& s) { return s.stageCenterPosScaleImage == 1.75f; }},
        {"stageCenterPosHorizOff", "5.5", [](auto& s) { return s.stageCenterPosHorizOff == 5.5f; }},
        {"stageCenterPosVerticalOff", "6.5", [](auto& s) { return s.stageCenterPosVerticalOff == 6.5f; }},
        {"sceneDisplayOrder", "17", [](auto& s) { return s.sceneDisplayOrder == 17; }},
        {"bckgrdMusicSoundID", "18", [](auto& s) { return s.bckgrdMusicSoundID == 18; }},
        {"effectSoundID", "19", [](auto& s) { return s.effectSoundID == 19; }},
        {"stageRightPosImageTemplateID", "20", [](auto& s) { return s.stageRightPosImageTemplateID == 20; }},
        {"stageLeftPosImageTemplateID", "21", [](auto& s) { return s.stageLeftPosImageTemplateID == 21; }},
        {"stageCenterPosImageTemplateID", "22", [](auto& s) { return s.stageCenterPosImageTemplateID == 22; }},
        {"showCgImage", "23", [](auto& s) { return s.showCgImage == 23; }},
    };
    // Reads one file per row and passes the only scene to that row's own check. The element name
    // is streamed into every message, as the checks themselves give only true or false.
    for (const auto& field : fields) {
        std::string element = field.element;
        auto read = readChapter(oneScene("<" + element + ">" + field.text + "</" + element + ">"));
        // Has to stop the test on failure, because the next line reaches into the records without
        // checking that they exist.
        ASSERT_TRUE(read.result.ok()) << element << ": " << read.result.error().describe();
        const auto& scene = *read.chapter._sceneSeries->at(0)->_scenes->at(0);
        EXPECT_TRUE(field.holds(scene)) << element;
        // The file has no element for this value; the 44 is the chapter id that readChapter passes
        // to the reader by default.
        EXPECT_EQ(scene.chapterID, 44) << element;
    }
}

TEST(ChapterReader, SeriesAndOptionFields)
{
    // The options come first and the scenes last, with the plain fields between them, and there
    // are line breaks and indentation among the children. None of that may change which member a
    // value reaches.
    auto read = readChapter(R"(<c><sceneSerieses><s>
        <sceneOptions><o><optionID>3</optionID><optionName>Stay</optionName><jumpToSceneSeriesID>9</jumpToSceneSeriesID>
            <jumpToChapterID>45</jumpToChapterID><awardGamePoints>-2</awardGamePoints><stackOrder>1</stackOrder></o></sceneOptions>
        <sceneSeriesId>8</sceneSeriesId><chapterId>44</chapterId><transitionEffect>t</transitionEffect>
        <effectOption1>e1</effectOption1><effectOption2>e2</effectOption2><sceneTitle>Title</sceneTitle>
        <backgroundImageID>100</backgroundImageID><seriesType>normal</seriesType><gameEndSeriesPoints>4</gameEndSeriesPoints>
        <gameEndAfterSeries>1</gameEndAfterSeries><nextSeriesID>9</nextSeriesID><nextChapterID>45</nextChapterID>
        <displayOrder>2</displayOrder>
        <scenes><scene><sceneID>1</sceneID></scene></scenes>
    </s></sceneSerieses></c>)");
    ASSERT_TRUE(read.result.ok()) << read.result.error().describe();
    // The checks below follow the values written in the file; a value such as nextChapterID 45
    // differs from the 44 passed in, so it can only have come from its element.
    const auto& s = *read.chapter._sceneSeries->at(0);
    EXPECT_EQ(s.sceneSeriesId, 8);
    EXPECT_EQ(s.chapterId, 44);
    EXPECT_EQ(s.transitionEffect, "t");
    EXPECT_EQ(s.effectOption1, "e1");
    EXPECT_EQ(s.effectOption2, "e2");
    EXPECT_EQ(s.sceneTitle, "Title");
    EXPECT_EQ(s.backgroundImageID, 100);
    EXPECT_EQ(s.seriesType, "normal");
    EXPECT_EQ(s.gameEndSeriesPoints, 4);
    EXPECT_EQ(s.gameEndAfterSeries, 1);
    EXPECT_EQ(s.nextSeriesID, 9);
    EXPECT_EQ(s.nextChapterID, 45);
    EXPECT_EQ(s.displayOrder, 2);
    // Options before scenes read the same as the other way round.
    ASSERT_TRUE(s._scenes && s._options);
    // The pointer check before this has to stop the test, since both lists are dereferenced from
    // here on and a series without such a container has a null pointer.
    EXPECT_EQ(s._scenes->size(), 1u);
    const auto& o = *s._options->at(0);
    EXPECT_EQ(o.optionID, 3);
    EXPECT_EQ(o.optionName, "Stay");
    EXPECT_EQ(o.jumpToSceneSeriesID, 9);
    EXPECT_EQ(o.jumpToChapterID, 45);
    // A minus sign is accepted here, so an option can carry negative points.
    EXPECT_EQ(o.awardGamePoints, -2);
    EXPECT_EQ(o.stackOrder, 1);
}

TEST(ChapterReader, FlagAndPrintSpeedConversions)
{
    struct Case {
        const char* element;
        const char* text;
        bool accepted;
        float value; // the flag as 0/1, or the print speed
    };
    // A flag is true only for a whole number above zero: "2" gives true, while "0" and "-1" give
    // false. An empty print speed counts as 0, but an empty flag, id or opacity is refused. Print
    // speed takes whole numbers only, so "30" is read and "30.5" is refused, although the result
    // is compared as a float. An id is just as strict and refuses "1.0".
    const Case cases[] = {
        {"hideDisplayName", "2", true, 1},      {"hideDisplayName", "0", true, 0}, {"hideDisplayName", "-1", true, 0},
        {"hideDisplayName", "", false, 0},      {"dialogPrintSpeed", "", true, 0}, {"dialogPrintSpeed", "30", true, 30},
        {"dialogPrintSpeed", "30.5", false, 0}, {"sceneID", "", false, 0},         {"sceneID", "1.0", false, 0},
        {"dialogOpacity", "", false, 0},
    };
    for (const auto& c : cases) {
        std::string element = c.element;
        auto read = readChapter(oneScene("<" + element + ">" + c.text + "</" + element + ">"));
        // Stops the test on a mismatch, so that the branch below never asks a successful read for
        // its error and the code after it never looks for a scene in a refused file.
        ASSERT_EQ(read.result.ok(), c.accepted) << element << " \"" << c.text << "\"";
        // The error carries the element name, the text exactly as written, which may be empty, and
        // the file name that readChapter built from the id.
        if (!c.accepted) {
            EXPECT_EQ(read.result.error().element, element);
            EXPECT_EQ(read.result.error().text, c.text);
            EXPECT_EQ(read.result.error().file, "XML/chapter_44");
            continue;
        }
        const auto& scene = *read.chapter._sceneSeries->at(0)->_scenes->at(0);
        // The accepted rows use just these two elements, so one choice is enough. An accepted row
        // for another element would need its own case here, or it would be compared with the print
        // speed.
        float got = element == "hideDisplayName" ? (scene.hideDisplayName ? 1.0f : 0.0f) : scene.dialogPrintSpeed;
        EXPECT_EQ(got, c.value) << element << " \"" << c.text << "\"";
    }
}

TEST(ChapterReader, FieldsInAnyOrderAndNamesThatOnlyNearlyMatch)
{
    // Each record writes its fields in another order, between names that share a
    // field's start or all of it but the end; only exact names are fields.
    auto read = readChapter("<c><sceneSerieses><s><sceneSeriesId>1</sceneSeriesId><scenes>"
                            "<scene><sceneID>1</sceneID><dialogText>one</dialogText><effectSoundID>11</effectSoundID>"
                            "</scene>"
                            "<scene><effectSoundID>12</effectSoundID><sceneIDx>9</sceneIDx><sceneID>2</sceneID>"
                            "<sceneI>9</sceneI><dialogText>two</dialogText></scene>"
                            "<scene><sceneID>3</sceneID><stageLeftPosImageTemplateI>9</stageLeftPosImageTemplateI>"
                            "<stageLeftPosImageTemplateID>33</stageLeftPosImageTemplateID>"
                            "<stageLeftPosImageTemplateIDs>9</stageLeftPosImageTemplateIDs>"
                            "<dialogTex>x</dialogTex><dialogText>three</dialogText></scene>"
                            "<scene><sceneID>4</sceneID><dialogText>four</dialogText><effectSoundID>14</effectSoundID>"
                            "</scene></scenes></s></sceneSerieses></c>");
    ASSERT_TRUE(read.result.ok()) << read.result.error().describe();
    const auto& scenes = *read.chapter._sceneSeries->at(0)->_scenes;
    // What each scene should hold, with 0 for a number the scene does not write.
    struct Expected {
        int id;
        const char* text;
        int effect;
        int template_;
    };
    // The near misses carry 9 or x, so a loose match shows up. In the second scene sceneI comes
    // after sceneID and would turn the 2 into 9; in the third, stageLeftPosImageTemplateIDs would
    // turn the 33 into 9. The third scene also has no effectSoundID and must show 0, not the 12 of
    // the scene before it.
    const Expected expected[] = {{1, "one", 11, 0}, {2, "two", 12, 0}, {3, "three", 0, 33}, {4, "four", 14, 0}};
    // The loop below indexes both lists by the same number, so a different count has to stop the
    // test first.
    ASSERT_EQ(scenes.size(), std::size(expected));
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        EXPECT_EQ(scenes[i]->sceneID, expected[i].id) << i;
        EXPECT_EQ(scenes[i]->dialogText, expected[i].text) << i;
        EXPECT_EQ(scenes[i]->effectSoundID, expected[i].effect) << i;
        EXPECT_EQ(scenes[i]->stageLeftPosImageTemplateID, expected[i].template_) << i;
    }
}

TEST(ChapterReader, AHeldSceneOutlivesItsChapter)
{
    // Declared outside the block so that it is still there when the chapter and everything else
    // read from the file are gone.
    std::shared_ptr<SceneModel> held;
    {
        // The dialog text is long so that the string keeps it in a separate allocation. Text short
        // enough to sit inside the string object itself would not show whether that allocation
        // lives as long as the scene.
        auto read = readChapter("<c><sceneSerieses><s><sceneSeriesId>1</sceneSeriesId><scenes>"
                                "<scene><sceneID>1</sceneID></scene>"
                                "<scene><sceneID>2</sceneID><dialogText>a line long enough to need its own memory"
                                "</dialogText></scene></scenes></s></sceneSerieses></c>");
        ASSERT_TRUE(read.result.ok());
        // The argument is a scene id, not a position: the scene with id 2 is the second one, at
        // index 1.
        held = read.chapter.getScene(2);
        ASSERT_TRUE(held);
        // Releases the series while the chapter still exists; the end of the block then destroys
        // the chapter itself. After both steps the held pointer must be enough to keep the scene
        // alive.
        read.chapter.destroySceneSeries();
    }
    // Number, chapter id and text are read after the chapter is gone, so none of them may depend
    // on it.
    EXPECT_EQ(held->sceneID, 2);
    EXPECT_EQ(held->chapterID, 44);
    EXPECT_EQ(held->dialogText, "a line long enough to need its own memory");
}

TEST(ChapterReader, ContainersTakeEveryChildNodeAsARecord)
{
    // Containers that appear twice add to one list. The two scenes containers give 1, the comment,
    // 2 and 3, which makes four records, and the two sceneSerieses containers give series 1 and 2.
    // The series inside the ignored element has the right shape but the wrong parent, so 77 must
    // not turn up.
    auto read = readChapter("<c><sceneSerieses><s><sceneSeriesId>1</sceneSeriesId><scenes>"
                            "<scene><sceneID>1</sceneID></scene><!-- cut --><scene><sceneID>2</sceneID></scene>"
                            "</scenes><scenes><scene><sceneID>3</sceneID></scene></scenes></s></sceneSerieses>"
                            "<ignored><s><sceneSeriesId>77</sceneSeriesId></s></ignored>"
                            "<sceneSerieses><s><sceneSeriesId>2</sceneSeriesId></s></sceneSerieses></c>");
    ASSERT_TRUE(read.result.ok());
    const auto& series = *read.chapter._sceneSeries;
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0]->sceneSeriesId, 1);
    EXPECT_EQ(series[1]->sceneSeriesId, 2);
    const auto& scenes = *series[0]->_scenes;
    ASSERT_EQ(scenes.size(), 4u);
    EXPECT_EQ(scenes[0]->sceneID, 1);
    // A comment has no child elements, so its record keeps the default id, yet it still takes a
    // place in the list and gets the chapter id. Later scenes move up by one: the scene with id 2
    // is at index 2.
    EXPECT_EQ(scenes[1]->sceneID, 0); // the comment
    EXPECT_EQ(scenes[1]->chapterID, 44);
    EXPECT_EQ(scenes[2]->sceneID, 2);
    EXPECT_EQ(scenes[3]->sceneID, 3);
    EXPECT_EQ(scenes[0]->sceneSeriesID, 0); // as written: no element, no value
    // A container that the series never writes leaves a null pointer, not an empty list, so code
    // that walks a series has to test the pointer first.
    EXPECT_FALSE(series[1]->_scenes);
    EXPECT_FALSE(series[1]->_options);
}

TEST(ChapterReader, RefusedValueKeepsCompletedSeriesOnly)
{
    const std::string xml =
        "<c><sceneSerieses>\n"
        "<s><sceneSeriesId>1</sceneSeriesId><scenes><scene><sceneID>1</sceneID></scene></scenes></s>\n"
        "<s><sceneSeriesId>2</sceneSeriesId><scenes><scene><sceneID>2</sceneID></scene>\n"
        "<scene><dialogText>a\nb &amp; c</dialogText><effectSoundID>loud</effectSoundID></scene>"
        "</scenes></s>\n"
        "<s><sceneSeriesId>3</sceneSeriesId></s>\n"
        "</sceneSerieses></c>";
    // The line is the same whatever the line ends, and text before it that the parser
    // rewrites (entities, line ends) does not move it.
    std::string crlf;
    // Writes the same file with a carriage return before each line feed, which adds bytes but no
    // lines.
    for (char c : xml)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const auto& text : {xml, crlf}) {
        auto read = readChapter(text);
        ASSERT_FALSE(read.result.ok());
        EXPECT_EQ(read.result.error().line, 5);
        EXPECT_EQ(read.result.error().element, "effectSoundID");
        // Only series 1 was complete when the value was refused. The size is asserted so that
        // at(0) below has something to return.
        ASSERT_EQ(read.chapter._sceneSeries->size(), 1u);
        EXPECT_EQ(read.chapter._sceneSeries->at(0)->sceneSeriesId, 1);
    }
}

TEST(ChapterReader, BrokenXmlKeepsWhatWasParsedBeforeTheFault)
{
    // The last two members run in parallel: sceneCounts[i] is the number of scenes in the series
    // whose id is seriesIds[i].
    struct Case {
        const char* name;
        std::string xml;
        std::vector<int> seriesIds;
        std::vector<size_t> sceneCounts;
    };
    // A complete first series, with the containers around it left open. Every case adds its own
    // fault after this, so series 1 with one scene is expected each time.
    const std::string first = "<c><sceneSerieses><s><sceneSeriesId>1</sceneSeriesId><scenes>"
                              "<scene><sceneID>1</sceneID></scene></scenes></s>";
    // In the mismatch case the second series was already open when the wrong end tag came, so it
    // stays, without scenes, and series 3 is lost. In the last case the quote of the attribute is
    // never closed: the s element exists, but nothing inside it was parsed, which gives id 0 and
    // no scenes.
    const Case cases[] = {
        // Cut off in the middle of a scene: the scene so far is a record.
        {"truncated",
         first + "<s><sceneSeriesId>2</sceneSeriesId><scenes><scene><sceneID>2</sceneID><dialog",
         {1, 2},
         {1, 1}},
        // Nothing after a mismatched end tag is in the document.
        {"mismatch",
         first + "<s><sceneSeriesId>2</sceneSeriesId></x><s><sceneSeriesId>3</sceneSeriesId></s>",
         {1, 2},
         {1, 0}},
        {"bad attribute", first + "<s a='1><sceneSeriesId>2</sceneSeriesId></s>", {1, 0}, {1, 0}},
    };
    for (const auto& c : cases) {
        auto read = readChapter(c.xml);
        // Broken XML is not an error to the reader, unlike a value it refuses: it returns success
        // with the records that the parser could still deliver.
        ASSERT_TRUE(read.result.ok()) << c.name << ": " << read.result.error().describe();
        ASSERT_TRUE(read.chapter._sceneSeries) << c.name;
        std::vector<int> ids;
        std::vector<size_t> counts;
        for (auto& s : *read.chapter._sceneSeries) {
            ids.push_back(s->sceneSeriesId);
            // A series that never got a scenes container has a null list, which is counted as 0
            // here.
            counts.push_back(s->_scenes ? s->_scenes->size() : 0);
        }
        EXPECT_EQ(ids, c.seriesIds) << c.name;
        EXPECT_EQ(counts, c.sceneCounts) << c.name;
    }
}

TEST(ChapterReader, LogsEverySeriesIdAsWritten)
{
    // Has to exist before the read, as it collects the lines logged from here on. The reader is
    // called directly because readChapter would read the file twice and so log each id twice.
    engine::LogCapture log;
    auto doc = StoryDocument::parse("XML/chapter_44",
                                    "<c><sceneSerieses><s><sceneSeriesId> 12 </sceneSeriesId></s>"
                                    "<s><sceneSeriesId>x</sceneSeriesId></s></sceneSerieses></c>");
    ChapterRead read;
    read.result = novel::readChapterFile(*doc, 44, read.chapter);
    EXPECT_FALSE(read.result.ok());
    // The id is logged as raw text before it is converted. That is why the spaces around 12 are
    // kept and why the refused "x" appears at all.
    EXPECT_EQ(log.lines(), (std::vector<std::string> {"Loading SceneSeries:  12 ", "Loading SceneSeries: x"}));
    // Spaces around a number are ignored when it is converted, and this series was complete before
    // the next one was refused.
    EXPECT_EQ(read.chapter._sceneSeries->at(0)->sceneSeriesId, 12);
}

} // namespace

namespace {

// The loader's way in (decoded, then parsed): each series logged once, and a refused
// value keeps the series before it.
TEST(ChapterReader, BytesAsTheLoaderReadsThem)
{
    // The root is called chapter here and c in the tests above; both are read, so the name of the
    // root does not decide anything.
    auto chapterOf = [](const std::string& series) {
        return "<chapter><sceneSerieses>" + series + "</sceneSerieses></chapter>";
    };
    const std::string read =
        chapterOf("<s><sceneSeriesId>1</sceneSeriesId></s><s><sceneSeriesId> 2 </sceneSeriesId></s>");
    const std::string refused =
        chapterOf("<s><sceneSeriesId>1</sceneSeriesId></s><s><sceneSeriesId>x</sceneSeriesId></s>");
    {
        // Each read gets a block with its own capture and chapter, so the lines and records of the
        // first cannot show up in the second.
        engine::LogCapture log;
        novel::ChapterModel chapter;
        EXPECT_TRUE(novel::readChapterBytes("XML/chapter_44", read, 44, chapter).ok());
        EXPECT_EQ(log.lines(), (std::vector<std::string> {"Loading SceneSeries: 1", "Loading SceneSeries:  2 "}));
    }
    {
        engine::LogCapture log;
        novel::ChapterModel chapter;
        auto result = novel::readChapterBytes("XML/chapter_44", refused, 44, chapter);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().element, "sceneSeriesId");
        // The refused id is in the log although its series is not among the records: logging comes
        // first, then the conversion fails.
        EXPECT_EQ(log.lines(), (std::vector<std::string> {"Loading SceneSeries: 1", "Loading SceneSeries: x"}));
        ASSERT_TRUE(chapter._sceneSeries);
        EXPECT_EQ(chapter._sceneSeries->size(), 1u);
    }
}

} // namespace
