// novel-content: writes the demo content folder (story, pictures, audio, intro movie,
// settings). The output depends on nothing but this program, so two runs give the
// same bytes.
//
//   novel-content --out DIR [--only PART[,PART...]] [--story DIR]
//   --story: the folder of story files (default: the source tree's tools/content/story)
//   parts: xml, pictures, audio, movie, settings
//   novel-content --icons DIR   the desktop icon in DIR/hicolor/<n>x<n>/apps/
//   novel-content --portrait-sheet FILE.png   every portrait and expression on one sheet
#include <chrono>
#include <cstdio>
#include <exception>
#include <set>
#include <string>
#include <string_view>

extern "C" {
#include <libavutil/log.h>
}

#include "audio_set.h"
#include "content_writer.h"
#include "demo_story.h"
#include "game_settings.h"
#include "icon_art.h"
#include "movie_writer.h"
#include "picture_set.h"
#include "portrait_sheet.h"
#include "story_xml_writer.h"

namespace {

// Serves both as the check for --only and as the default set. A new part also needs its own branch
// in main and a mention in the usage text.
constexpr std::string_view kParts[] = {"xml", "pictures", "audio", "movie", "settings"};

// Asked-for help goes to standard output; after a usage error it goes with the error.
void usage(std::FILE* to = stderr)
{
    std::fprintf(to,
                 "usage: novel-content --out DIR [--only xml,pictures,audio,movie,settings] [--story DIR]\n"
                 "       novel-content --icons DIR\n"
                 "       novel-content --portrait-sheet FILE.png\n"
                 "       novel-content --help | --version\n"
                 "Exit status: 0 success, 1 the content could not be written, 2 bad usage.\n");
}

// Takes one name off the front of the list per round and stops at the first unknown one, after
// reporting it. Names accepted before that stay in parts, which does no harm because main then
// exits.
bool parseParts(std::string_view list, std::set<std::string>& parts)
{
    while (!list.empty()) {
        const auto comma = list.find(',');
        // Without a comma, find returns npos and substr takes the whole rest. For "xml,audio" the
        // rounds yield "xml", then "audio". A doubled comma yields an empty name, which is
        // rejected, while a trailing comma simply ends the loop.
        const std::string_view part = list.substr(0, comma);
        bool known = false;
        for (auto k : kParts)
            known = known || k == part;
        if (!known) {
            // The view is not null-terminated at the comma, so the length has to be passed to
            // printf.
            std::fprintf(stderr, "novel-content: unknown part '%.*s'\n", static_cast<int>(part.size()), part.data());
            return false;
        }
        // Being a set, parts absorbs repeated names.
        parts.emplace(part);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return true;
}

void writeStory(const novel::content::ContentWriter& out, const novel::content::StorySet& story)
{
    // Must come before the chapter writes, since the files written below carry the same prefix and
    // suffix.
    out.removeMatching("Resources/XML", "chapter_", ".xml");
    out.write("Resources/XML/main.xml", novel::content::writeStoryIndex(story));
    for (const auto& chapter : story.chapters)
        out.write("Resources/XML/chapter_" + std::to_string(chapter.chapterId) + ".xml",
                  novel::content::writeChapterFile(chapter));
}

} // namespace

int main(int argc, char** argv)
{
    std::string outDir;
    std::string storyDir = NOVEL_CONTENT_STORY_DIR;
    std::string iconDir;
    std::string sheetFile;
    std::set<std::string> parts;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else if (arg == "--icons" && i + 1 < argc) {
            iconDir = argv[++i];
        } else if (arg == "--portrait-sheet" && i + 1 < argc) {
            sheetFile = argv[++i];
        } else if (arg == "--only" && i + 1 < argc) {
            if (!parseParts(argv[++i], parts))
                return 2;
        } else if (arg == "--story" && i + 1 < argc) {
            storyDir = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("novel-content %s\n", NOVEL_VERSION);
            return 0;
        } else {
            std::fprintf(stderr, "novel-content: unexpected argument '%s'\n", argv[i]);
            usage();
            return 2;
        }
    }
    if (!iconDir.empty() || !sheetFile.empty()) {
        try {
            if (!iconDir.empty())
                novel::content::writeIcons(iconDir);
            if (!sheetFile.empty())
                novel::content::writePortraitSheet(sheetFile);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "novel-content: %s\n", error.what());
            return 1;
        }
        if (outDir.empty())
            return 0;
    }
    if (outDir.empty()) {
        usage();
        return 2;
    }
    if (parts.empty())
        for (auto k : kParts)
            parts.emplace(k);

    // The encoders' banners and notes are noise in a build log; errors still show.
    av_log_set_level(AV_LOG_ERROR);
    try {
        const auto started = std::chrono::steady_clock::now();
        const novel::content::ContentWriter out(outDir);
        const novel::content::StorySet story = novel::content::buildDemoStory(storyDir);
        if (parts.count("xml"))
            writeStory(out, story);
        if (parts.count("pictures"))
            novel::content::writePictures(out, story);
        if (parts.count("audio"))
            novel::content::writeAudio(out, story);
        if (parts.count("movie"))
            novel::content::writeIntroMovie(out);
        if (parts.count("settings"))
            out.write("Resources/game_settings.json", novel::content::writeGameSettings({}));
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        std::printf("novel-content: wrote %s in %lld ms\n", outDir.c_str(), static_cast<long long>(ms.count()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "novel-content: %s\n", error.what());
        return 1;
    }
    return 0;
}
