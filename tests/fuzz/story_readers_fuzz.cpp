// Fuzzing both story readers and the navigation over what they read: any bytes must give
// records or an error, never a crash, a leak or undefined behaviour; and a chapter read
// straight from its text must match the one read through its parsed document.
#include "core/chapter_reader.h"
#include "core/chapter_records.h"
#include "core/game_data_loader.h"
#include "core/story_dump.h"
#include "core/story_index_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

void walkChapter(novel::ChapterModel& chapter)
{
    if (!chapter._sceneSeries)
        return;
    // Walk every series from its first scene, at most a few steps past its end.
    auto seriesList = *chapter._sceneSeries;
    for (const auto& series : seriesList) {
        auto scene = series->GetFirstScene();
        for (int step = 0; step < 64 && scene->sceneID >= 1; ++step)
            scene = chapter.getNextScene(scene->sceneID, scene->sceneSeriesID);
        (void)series->GetOptions();
        (void)chapter.getSceneSeries(series->nextSeriesID);
    }
    std::ostringstream sink;
    novel::dumpChapter(chapter, sink);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    {
        auto doc = novel::StoryDocument::parse("XML/main", bytes);
        novel::GameModel game;
        int gameId = 0;
        auto read = novel::readStoryIndex(*doc, game, gameId);
        if (!read)
            (void)read.error().describe();
        std::ostringstream sink;
        novel::dumpGame(game, sink);
    }
    {
        auto doc = novel::StoryDocument::parse("XML/chapter_44", bytes);
        novel::ChapterModel chapter;
        chapter.chapterId = 44;
        auto read = novel::readChapterFile(*doc, 44, chapter);
        if (!read)
            (void)read.error().describe();
        walkChapter(chapter);
        if (!doc->wellFormed())
            (void)doc->faultLine();
    }
    {
        // Read straight from the text or through the document, the records and the
        // outcome are the same.
        novel::ChapterModel loaded;
        auto loadedRead = novel::readChapterBytes("XML/chapter_44", bytes, 44, loaded);
        auto doc = novel::StoryDocument::parse("XML/chapter_44", bytes, novel::StoryDocument::Lines::Skip);
        novel::ChapterModel parsed;
        auto parsedRead = novel::readChapterFile(*doc, 44, parsed);
        if (loadedRead.ok() != parsedRead.ok() ||
            novel::describeChapterRecords(loaded) != novel::describeChapterRecords(parsed))
            std::abort();
    }
    {
        // The same bytes as a chapter the loader is asked for, through its own paths.
        auto loader = novel::GameDataLoader::create([&](std::string_view path) -> std::optional<std::string> {
            if (path == "XML/main")
                return "<g><r><route><s><story><chapters><c><chapterId>44</chapterId></c></chapters></story></s>"
                       "</route></r></g>";
            return bytes;
        });
        if (loader) {
            auto chapter = (*loader)->GetChapter(44);
            (void)(*loader)->GetScene(1);
            (void)(*loader)->GetFirstSceneOfSeries(1);
            if (chapter)
                walkChapter(**chapter);
        }
    }
    return 0;
}
