/*
 * Runs the content generator and turns its output into plain structs that the content tests can
 * look things up in. generatedContent() is the way in: under a file lock it makes two folders of
 * content, or reuses those whose stamp still fits, then reads the story from the first one through
 * the game's own loader. Exit codes and read errors are kept as data instead of thrown, so tests
 * can assert on them. Within a process this happens once, and later calls share the result.
 */
#include "generated_content.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace content_test {

// The pointer leads into this chapter's own list, so it holds only while that list is unchanged;
// null means no such series.
const SeriesInfo* ChapterInfo::findSeries(int seriesId) const
{
    for (const auto& s : series)
        if (s.id == seriesId)
            return &s;
    return nullptr;
}

// Uses find, not operator[], so asking for an unknown scene returns null and adds no entry.
const SceneInfo* StoryInfo::findScene(int sceneId) const
{
    auto it = scenes.find(sceneId);
    return it == scenes.end() ? nullptr : &it->second;
}

// A file that can't be opened gives an empty string and no error. The stamp check relies on this
// when there is no stamp yet.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::filesystem::path storyDirectory() { return NOVEL_STORY_DIR; }

namespace {

// Only clears and returns the path; nothing is created. The process id in the name keeps tests
// running side by side apart.
std::filesystem::path freshFolder(const std::string& name)
{
    auto path =
        std::filesystem::temp_directory_path() / ("novel-content-test-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(path);
    return path;
}

std::string text(const std::optional<std::string>& value) { return value.value_or(""); }

// Collects the chapter ids from the story index, then loads each chapter and copies it into plain
// structs. A chapter that fails adds its error to readErrors and gets no entry, while the others
// are still read; without an index that one error is all there is.
StoryInfo readStory(const std::filesystem::path& root)
{
    StoryInfo info;
    auto loader = loaderFor(root);
    if (!loader) {
        info.readErrors.push_back("the story index could not be read");
        return info;
    }
    std::vector<int> ids;
    for (const auto& route : loader->GetGameData()->routes)
        for (const auto& story : route->stories)
            for (const auto& chapter : story->chapters)
                ids.push_back(chapter->chapterId);
    for (int id : ids) {
        auto chapter = loader->GetChapter(id);
        if (!chapter) {
            info.readErrors.push_back(chapter.error().describe());
            continue;
        }
        ChapterInfo c;
        c.id = id;
        c.locked = chapter.value()->chapterIsLocked;
        c.returnScene = text(chapter.value()->returnScene);
        c.title = text(chapter.value()->chapterTitle);
        // The series are optional: a chapter without them is still recorded, with an empty list.
        if (chapter.value()->_sceneSeries) {
            for (const auto& series : *chapter.value()->_sceneSeries) {
                SeriesInfo s;
                s.id = series->sceneSeriesId;
                s.chapterId = id;
                s.next = series->nextSeriesID;
                s.nextChapter = series->nextChapterID;
                series->GetFirstScene(); // orders the scenes by display order
                if (series->_scenes)
                    for (const auto& scene : *series->_scenes) {
                        s.scenes.push_back(scene->sceneID);
                        SceneInfo si;
                        si.id = scene->sceneID;
                        si.seriesId = scene->sceneSeriesID;
                        si.chapterId = id;
                        si.background = scene->backgroundImageID;
                        si.left = scene->stageLeftPosImageID;
                        si.right = scene->stageRightPosImageID;
                        si.centre = scene->stageCenterPosImageID;
                        si.leftEffect = text(scene->stageLeftPosEffect);
                        si.rightEffect = text(scene->stageRightPosEffect);
                        si.text = text(scene->dialogText);
                        si.plate = text(scene->actorDisplayName);
                        si.type = text(scene->dialogType);
                        si.music = scene->bckgrdMusicSoundID;
                        si.effect = scene->effectSoundID;
                        si.showCg = scene->showCgImage;
                        // emplace keeps the first scene under an id and ignores a later one with
                        // the same id, though the series' own list then names it twice.
                        info.scenes.emplace(si.id, si);
                    }
                if (auto* options = series->GetOptions())
                    for (const auto& option : *options)
                        s.options.push_back(
                            {option->awardGamePoints, option->jumpToSceneSeriesID, option->jumpToChapterID});
                // Moved only now that scenes and options are filled in; `s` must not be used after
                // this.
                c.series.push_back(std::move(s));
            }
        }
        info.chapters[id] = std::move(c);
    }
    return info;
}

} // namespace

// Returns the generator's exit code, or -1 if it didn't exit normally, for example when a signal
// ended it or no shell could be started. Its output is thrown away, and its error text goes
// through a temporary file into `errors` if the caller wants it.
int runGenerator(const std::string& arguments, std::string* errors)
{
    const auto errorFile = freshFolder("stderr.txt");
    const std::string command =
        std::string(NOVEL_BINARY_DIR) + "/bin/novel-content " + arguments + " >/dev/null 2>" + errorFile.string();
    const int status = std::system(command.c_str());
    if (errors)
        *errors = readFile(errorFile);
    // After the read above, since this file is the only place the error text is kept.
    std::filesystem::remove(errorFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::unique_ptr<novel::GameDataLoader> loaderFor(const std::filesystem::path& contentRoot)
{
    const auto xml = contentRoot / "Resources";
    // Captures the folder by value, so the function stays valid after loaderFor has returned. A
    // missing file gives nullopt, which the loader can tell from an empty file.
    auto source = [xml](std::string_view path) -> std::optional<std::string> {
        const auto file = xml / (std::string(path) + ".xml");
        if (!std::filesystem::exists(file))
            return std::nullopt;
        return readFile(file);
    };
    auto created = novel::GameDataLoader::create(source);
    if (!created)
        return nullptr;
    return std::move(created.value());
}

// The generated folders live in the build tree and are made once per build of the
// generator: ctest runs every test in its own process, and two full runs for each
// would cost minutes. A lock keeps parallel test processes from generating at once.
const GeneratedContent& generatedContent()
{
    // A static local is initialised once per process, even when several threads arrive together.
    static const GeneratedContent content = [] {
        GeneratedContent c;
        const std::filesystem::path base = std::filesystem::path(NOVEL_BINARY_DIR) / "test-content";
        std::filesystem::create_directories(base);
        c.first = base / "first";
        c.second = base / "second";

        // Taken before the stamp is read: a process that had to wait then finds the stamp of the
        // one before it and reuses the folders. If the lock file can't be opened, the work goes on
        // without a lock.
        const int lock = ::open((base / "lock").c_str(), O_CREAT | O_RDWR, 0644);
        if (lock >= 0)
            ::flock(lock, LOCK_EX);
        const std::filesystem::path generator = std::filesystem::path(NOVEL_BINARY_DIR) / "bin/novel-content";
        std::error_code error;
        const auto built = std::filesystem::last_write_time(generator, error).time_since_epoch().count();
        // The key joins size and time of the generator and of each story file, as in 5000:17
        // followed by :300@18 for a file. It must stay free of spaces, because the stamp is read
        // back word by word.
        std::string key = std::to_string(std::filesystem::file_size(generator, error)) + ":" + std::to_string(built);
        // The story is text the generator reads, so an edit to it makes the content again.
        for (const auto& entry : std::filesystem::directory_iterator(storyDirectory(), error))
            key += ":" + std::to_string(entry.file_size(error)) + "@" +
                std::to_string(entry.last_write_time(error).time_since_epoch().count());
        std::istringstream stamp(readFile(base / "stamp"));
        std::string stampedKey;
        // The exit codes come back from the stamp too, so a process that reuses the folders
        // reports the same results as the one that made them. Without a stamp the key read is
        // empty and never equals the real one, which always holds a colon.
        stamp >> stampedKey >> c.firstStatus >> c.secondStatus;
        if (stampedKey != key || !std::filesystem::exists(c.first) || !std::filesystem::exists(c.second)) {
            // Both folders go first, so no file from an earlier generation can stay behind among
            // the new ones.
            std::filesystem::remove_all(c.first, error);
            std::filesystem::remove_all(c.second, error);
            c.firstStatus = runGenerator("--out " + c.first.string());
            // The same call as the first except for the folder.
            c.secondStatus = runGenerator("--out " + c.second.string());
            // Written after both runs, so the new key never stands for folders still being filled.
            // The temporary stream closes at the end of the statement, before the lock is
            // released. Failed runs are stamped as well and are not repeated until the key changes
            // or a folder is gone.
            std::ofstream(base / "stamp") << key << ' ' << c.firstStatus << ' ' << c.secondStatus << '\n';
        }
        if (lock >= 0)
            ::close(lock);
        // Each process reads the story for itself, after closing the file and with it giving up
        // the lock, so others needn't wait for the parsing.
        c.story = readStory(c.first);
        return c;
    }();
    return content;
}

} // namespace content_test
