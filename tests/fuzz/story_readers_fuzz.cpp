// Fuzzing both story readers and the navigation over what they read: any bytes must give
// records or an error, never a crash, a leak or undefined behaviour.
#include "core/chapter_reader.h"
#include "core/game_data_loader.h"
#include "core/story_dump.h"
#include "core/story_index_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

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

std::string sceneHolding(const std::string& children)
{
    return "<c><sceneSerieses><s><sceneSeriesId>1</sceneSeriesId><scenes><scene>" + children +
        "</scene></scenes><sceneOptions><o><optionID>2</optionID></o></sceneOptions></s></sceneSerieses></c>";
}

// A chapter built from the bytes as a list of steps (open, close, text fitting the
// element it is in, an empty element, white space, a comment, and now and then a
// construct the direct reader leaves alone), out of the names and texts chapters use:
// nearly always well-formed, so that the direct reader reads much of what is built and
// its records are compared on every kind of detail.
std::string builtChapter(const std::string& bytes)
{
    struct Name {
        const char* text;
        const std::vector<const char*>* values; // null: a container
    };
    static const std::vector<const char*> kIntegers = {"1", " 7 ", "-3", "12", "0", "+4"};
    static const std::vector<const char*> kReals = {"0.85", ".5", "1e3", "1", "-2."};
    static const std::vector<const char*> kWholeNumbers = {"", "30", " 5"};
    static const std::vector<const char*> kWords = {"a b", "&amp;", "&lt;b&gt;", "&quot;'", "x",
                                                    "]]>", ">",     "  ",        "\n"};
    static const Name kNames[] = {{"c", nullptr},
                                  {"sceneSerieses", nullptr},
                                  {"s", nullptr},
                                  {"scenes", nullptr},
                                  {"scene", nullptr},
                                  {"sceneOptions", nullptr},
                                  {"o", nullptr},
                                  {"x", &kWords},
                                  {"sceneSeriesId", &kIntegers},
                                  {"sceneID", &kIntegers},
                                  {"dialogOpacity", &kReals},
                                  {"dialogPrintSpeed", &kWholeNumbers},
                                  {"hideDisplayName", &kIntegers},
                                  {"optionID", &kIntegers},
                                  {"dialogText", &kWords},
                                  {"optionName", &kWords}};
    static const char* const kOdd[] = {"<x a=\"1\"/>", "<![CDATA[t]]>", "<?p i?>", "</y>",   "<a:b/>",
                                       "&nbsp;",       "&#65;",         "\r\n",    "twelve", "text"};
    constexpr unsigned kNameCount = sizeof kNames / sizeof *kNames;
    std::string out = "<?xml version=\"1.0\"?>\n";
    std::vector<const Name*> open;
    bool rootClosed = false;
    for (unsigned char b : bytes) {
        if (open.empty() && rootClosed)
            break; // nothing but comments may follow the root
        // The first step opens the root, whatever its byte.
        const unsigned step = open.empty() ? 0 : b % 16, pick = b / 16;
        const Name& name = kNames[(pick + 5 * open.size()) % kNameCount];
        if (step < 4) {
            if (!open.empty() && open.back()->values) { // a field holds only text
                out += std::string("</") + open.back()->text + ">";
                open.pop_back();
            }
            out += std::string("<") + name.text + (step == 3 ? " >" : ">");
            open.push_back(&name);
        } else if (step < 8) {
            out += std::string("</") + open.back()->text + (step == 7 ? "\n>" : ">");
            open.pop_back();
            rootClosed = open.empty();
        } else if (step < 11) {
            if (open.back()->values)
                out += (*open.back()->values)[pick % open.back()->values->size()];
        } else if (step == 11) {
            if (!open.back()->values)
                out += std::string("<") + name.text + "/>";
        } else if (step < 14) {
            out += "\n    ";
        } else if (step == 14) {
            if (!open.back()->values)
                out += "<!-- c -->";
        } else if (pick % 2 == 0) {
            out += kOdd[(pick / 2) % (sizeof kOdd / sizeof *kOdd)];
        }
    }
    while (!open.empty()) {
        out += std::string("</") + open.back()->text + ">";
        open.pop_back();
    }
    return out;
}

// The loader's way: decoded, parsed in place, read.
void readAsTheLoaderDoes(const std::string& text)
{
    novel::ChapterModel chapter;
    auto read = novel::readChapterBytes("XML/chapter_44", text, 44, chapter);
    if (!read)
        (void)read.error().describe();
    walkChapter(chapter);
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
    // The bytes as a file, set inside a chapter, and as the steps that build one (so that
    // most of what is read has a chapter's shape).
    for (const std::string& text :
         {bytes, sceneHolding(bytes), sceneHolding("<dialogText>" + bytes + "</dialogText>"), builtChapter(bytes)})
        readAsTheLoaderDoes(text);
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
