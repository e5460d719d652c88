/*
 * Parses a small chapter document, reads it into a ChapterModel and searches the text dumpChapter
 * writes for the expected fragments. The point is that an element missing from the file prints
 * differently from one that is present but empty.
 */
#include "core/story_dump.h"

#include "core/chapter_reader.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(StoryDump, ShowsAbsentApartFromEmptyText)
{
    auto doc = novel::StoryDocument::parse(
        "XML/chapter_44",
        "<c><sceneSerieses><s><sceneSeriesId>3</sceneSeriesId><nextSeriesID>4</nextSeriesID><nextChapterID>45</"
        "nextChapterID>"
        "<scenes><scene><sceneID>9</sceneID><dialogText></dialogText><actorTalking>Say "
        "\"hi\"</actorTalking></scene></scenes>"
        "<sceneOptions><o><optionID>1</optionID><jumpToSceneSeriesID>4</jumpToSceneSeriesID>"
        "<awardGamePoints>2</awardGamePoints></o></sceneOptions></s></sceneSerieses></c>");
    novel::ChapterModel chapter;
    chapter.chapterId = 44;
    ASSERT_TRUE(novel::readChapterFile(*doc, 44, chapter).ok());
    std::ostringstream out;
    novel::dumpChapter(chapter, out);
    const std::string text = out.str();
    // The target prints as series@chapter, here 4@45. The series names no chapter of its own, so
    // it shows 0 and not the model's 44.
    EXPECT_NE(text.find("  series 3 chapter=0 title=<absent> next=4@45"), std::string::npos) << text;
    // Quotes inside a value are escaped with a backslash.
    EXPECT_NE(text.find("scene 9 series=0 order=0 actor=\"Say \\\"hi\\\"\" plate=<absent> type=<absent> text=\"\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("option 1 <absent> -> 4@0 points=2 order=0"), std::string::npos) << text;
}

} // namespace
