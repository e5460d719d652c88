// Reading a chapter straight from its text: the shapes it takes on itself give the
// document reader's records; everything else it leaves, untouched, to that reader.
#include "core/chapter_reader.h"
#include "core/chapter_records.h"
#include "core/chapter_text_reader.h"

#include "engine/core/debug_log.h"

#include <gtest/gtest.h>

namespace {

using novel::ChapterModel;

// Supplies the expected side of the comparisons below. The read's result is dropped on purpose, as
// broken or refused input also leaves records that the other route has to match.
std::string documentRecords(const std::string& text)
{
    auto doc = novel::StoryDocument::parse("XML/chapter_44", text);
    ChapterModel chapter;
    (void)novel::readChapterFile(*doc, 44, chapter);
    return novel::describeChapterRecords(chapter);
}

// A well-formed series laid out with indentation, one scene and one option. It ends in a line
// break, so it can be repeated or followed by something else.
const std::string kSeries = "<sceneSeries>\n  <sceneSeriesId>7</sceneSeriesId>\n  <sceneTitle>Night</sceneTitle>\n"
                            "  <scenes>\n    <scene>\n      <sceneID>70</sceneID>\n"
                            "      <dialogText>Hello</dialogText>\n      <dialogOpacity>0.85</dialogOpacity>\n"
                            "    </scene>\n  </scenes>\n  <sceneOptions>\n    <option><optionID>1</optionID>"
                            "<optionName>Go</optionName></option>\n  </sceneOptions>\n</sceneSeries>\n";

// Puts the text in as it is, so a case can place stray text, a comment or a broken tag right after
// good series.
std::string chapterOf(const std::string& series)
{
    return "<chapter><sceneSerieses>" + series + "</sceneSerieses></chapter>";
}

std::string sceneOf(const std::string& children)
{
    return chapterOf("<s><sceneSeriesId>1</sceneSeriesId><scenes><scene>" + children + "</scene></scenes></s>");
}

TEST(ChapterTextReader, TakesTheShapesToolsWriteAndMakesTheDocumentReadersRecords)
{
    struct Case {
        const char* name;
        std::string text;
    };
    // An unknown element may hold nested elements, a character reference and even an unfinished
    // entity and still be taken. In a known field such as dialogText a character reference turns
    // the whole chapter away, as the next test shows.
    const Case cases[] = {
        {"indented, with declaration and comments around the root",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- made by hand -->\n<chapter>\n<sceneSerieses>\n" + kSeries +
             kSeries + "</sceneSerieses>\n</chapter>\n<!-- end -->\n"},
        {"empty fields three ways",
         sceneOf("<dialogText/><actorTalking></actorTalking><dialogType>  \n </dialogType>"
                 "<sceneID >3</sceneID ><dialogPrintSpeed /><stageLeftPosEffect/>")},
        {"the five entities", sceneOf("<dialogText>a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;&amp;</dialogText>")},
        {"white space kept around text", sceneOf("<dialogText>  two  words \n</dialogText><sceneID> 4 </sceneID>")},
        {"fields in another order, repeated, unknown and nested",
         sceneOf("<dialogText>x</dialogText><sceneID>9</sceneID><sceneID>10</sceneID>"
                 "<unknown>text &#65; &amp<deep><deeper/>more</deep><!-- c --></unknown><dialogText>y</dialogText>")},
        {"comments between fields",
         chapterOf("<s><!-- a --><sceneSeriesId>2</sceneSeriesId><scenes><scene><!-- b -->"
                   "<sceneID>1</sceneID></scene></scenes></s>")},
        {"empty and missing lists", chapterOf("<s><scenes/><sceneOptions></sceneOptions></s><s/>")},
        {"records of any name, containers in several places",
         "<c><x><sceneSerieses><s><sceneSeriesId>5</sceneSeriesId></s></sceneSerieses></x>"
         "<sceneSerieses><a.b-1><sceneSeriesId>6</sceneSeriesId></a.b-1></sceneSerieses><sceneSerieses/>"
         "<sceneSerieses>" +
             kSeries + "</sceneSerieses></c>"},
        {"an empty root", "<chapter/>"},
        {"a long text",
         sceneOf("<dialogText>" + std::string(5000, 'w') + " &amp; " + std::string(300, 'v') + "</dialogText>")},
    };
    for (const auto& c : cases) {
        ChapterModel chapter;
        // True means that the text reader took the chapter by itself; without that there would be
        // no records of its own to compare.
        ASSERT_TRUE(novel::readChapterText(c.text, 44, chapter)) << c.name;
        EXPECT_EQ(novel::describeChapterRecords(chapter), documentRecords(c.text)) << c.name;
    }
}

// A refusal must leave the chapter as it was, even if good series came before the odd shape. The
// document reader then starts from an empty chapter, and no series can end up in it twice.
TEST(ChapterTextReader, LeavesEveryOtherShapeToTheDocumentReaderUntouched)
{
    struct Case {
        const char* name;
        std::string text;
    };
    const std::string good = kSeries;
    // Several cases put a complete series first, so the reader is well under way when it meets the
    // shape it must leave. The cut after 200 characters falls inside that first scene. The NUL
    // case gives its length, 12, because a string built from a plain pointer would end at the NUL.
    const Case cases[] = {
        {"an attribute", chapterOf(good + "<sceneSeries id=\"1\"><sceneSeriesId>2</sceneSeriesId></sceneSeries>")},
        {"character data section", sceneOf("<dialogText><![CDATA[a]]></dialogText>")},
        {"character reference", sceneOf("<dialogText>&#65;</dialogText>")},
        {"undeclared entity", sceneOf("<dialogText>&nbsp;</dialogText>")},
        {"carriage return", sceneOf("<dialogText>a\r\nb</dialogText>")},
        {"a comment where a record would be", chapterOf(good + "<!-- x -->")},
        {"text where a record would be", chapterOf(good + "stray")},
        {"an element inside a field", sceneOf("<dialogText>a<b/>c</dialogText>")},
        {"a processing instruction", chapterOf(good + "<?tool x?>")},
        {"a document type", "<!DOCTYPE c>" + chapterOf(good)},
        {"a mismatched end tag", chapterOf(good + "<s><sceneSeriesId>2</sceneSeriesId></x>")},
        {"cut off", chapterOf(good).substr(0, 200)},
        {"a refused value", sceneOf("<sceneID>twelve</sceneID>")},
        {"a name beyond the plain characters", sceneOf("<a:b>1</a:b>")},
        {"content after the root", chapterOf(good) + "<again/>"},
        {"a NUL inside a comment", chapterOf(good) + std::string("<!-- a\0b -->", 12)},
        {"an unclosed comment", chapterOf(good) + "<!-- a"},
    };
    for (const auto& c : cases) {
        ChapterModel chapter;
        EXPECT_FALSE(novel::readChapterText(c.text, 44, chapter)) << c.name;
        // Null rather than an empty list: not even the container may have been created.
        EXPECT_FALSE(chapter._sceneSeries) << c.name;
        // The loader's way still ends where the document reader does.
        ChapterModel loaded;
        (void)novel::readChapterBytes("XML/chapter_44", c.text, 44, loaded);
        EXPECT_EQ(novel::describeChapterRecords(loaded), documentRecords(c.text)) << c.name;
    }
}

// When the text reader gives up partway, the document reader starts again from the first series.
// Lines from the abandoned attempt must not show, or series 1 would be logged twice.
TEST(ChapterTextReader, LogsEachSeriesOnceWhicheverReaderReadsIt)
{
    const std::string read =
        chapterOf("<s><sceneSeriesId>1</sceneSeriesId></s><s><sceneSeriesId> 2 </sceneSeriesId></s>");
    // The second id cannot be converted, so the text reader leaves this chapter and the error
    // comes from the document reader.
    const std::string refused =
        chapterOf("<s><sceneSeriesId>1</sceneSeriesId></s><s><sceneSeriesId>x</sceneSeriesId></s>");
    {
        // Each block has a capture of its own, so the lines of one read do not run into the next
        // comparison.
        engine::LogCapture log;
        ChapterModel chapter;
        EXPECT_TRUE(novel::readChapterBytes("XML/chapter_44", read, 44, chapter).ok());
        EXPECT_EQ(log.lines(), (std::vector<std::string> {"Loading SceneSeries: 1", "Loading SceneSeries:  2 "}));
    }
    {
        engine::LogCapture log;
        ChapterModel chapter;
        auto result = novel::readChapterBytes("XML/chapter_44", refused, 44, chapter);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().element, "sceneSeriesId");
        EXPECT_EQ(log.lines(), (std::vector<std::string> {"Loading SceneSeries: 1", "Loading SceneSeries: x"}));
        ASSERT_TRUE(chapter._sceneSeries);
        // Series 1 is there once: kept by the read that failed on the second series, and not
        // doubled by the attempt before it.
        EXPECT_EQ(chapter._sceneSeries->size(), 1u);
    }
}

} // namespace
